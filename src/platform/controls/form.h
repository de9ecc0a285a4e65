#pragma once

#include <QTimer>
#include <QWidget>
#include <string>
#include <string_view>
#include <vector>

#include "platform/controls/control.h"
#include "platform/controls/font.h"
#include "platform/controls/types.h"
#include "platform/layout/layout_value.h"

class AccessibleNotification;
class QScrollArea;

enum TPosition { poDesigned, poDesktopCenter };

// Where a window of the given outer size goes to be centred on a desktop of the given size:
// never off the desktop's top-left corner.
QPoint DesktopCentre(QSize desktop, QSize outer);

// A top-level window. It raises OnActivate once, when it first becomes the application's
// active window (or is first shown, where no window manager hands out focus), and asks
// OnCloseQuery before it closes; once it has closed it says so with Closed. It
// first shows no larger than the screen's free area, frame included (the real frame where the
// toolkit knows it by then, else the design's), its frame where the layout places it. Its
// controls scroll when the window is smaller than they need; controls docked at the bottom
// stay along the bottom edge at the full client width.
class TForm : public QWidget {
  Q_OBJECT

 public:
  explicit TForm(QWidget* parent = nullptr);

  std::string Caption() const { return windowTitle().toStdString(); }
  void SetCaption(const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); }

  // A number the program may use as it likes.
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }

  TNotifyEvent OnActivate;
  TCloseQueryEvent OnCloseQuery;

  // The parent of the window's controls.
  QWidget* ClientArea() const { return client_; }

  // Tells screen readers the text, while one listens and the window is on screen; one text at
  // a time, each told whole. Readers heed only the active window: told before the window was
  // first activated, the last text is held until readers have heard of that.
  void TellReaders(const std::string& text);

  // For the layout reader: the window's own properties and events, its controls in the order
  // created, and the end of loading.
  bool SetProperty(std::string_view name, const LayoutValue& value);
  EventSlot Event(std::string_view name);
  void PropertiesLoaded();
  void InsertControl(TControl& control);
  void Loaded();

  // The first show also fits the window to the screen and places it.
  void setVisible(bool visible) override;

 signals:
  // The window closed: OnCloseQuery let it.
  void Closed();

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // The background and text colours the controls take unless they have their own.
  WindowColours Colours() const { return {color_, font_.Color}; }
  void ApplyOwnColours();
  void FollowDesktopPalette();
  void ActivateOnce();
  // Sizes the window for the screen, allowing for a frame of the given size, and places it.
  void FitAndPlace(QSize frame);
  void DockBottom(TControl& control);
  void ArrangeClientArea();
  void ApplyTabOrder();

  int tag_ = 0;
  TPosition position_ = poDesigned;
  QRect designBounds_{0, 0, 0, 0};  // where and how large, frame included, as designed
  QSize designClient_;              // the client area's size as designed
  TColor color_ = clBtnFace;
  TFont font_;
  bool placed_ = false;
  bool shownBefore_ = false;
  bool activated_ = false;
  std::vector<QWidget*> docked_;  // along the bottom edge, in the order docked
  QScrollArea* scroller_ = nullptr;
  QWidget* client_ = nullptr;
  std::vector<TControl*> controls_;
  std::vector<TControl*> tabCycle_;     // the controls Tab visits, in order
  AccessibleNotification* readerNews_;  // the window's child
  std::string heldNews_;                // for readers, until the window was first active
  bool activationTold_ = false;
  QTimer heldNewsRelease_;  // the pass of the event loop after the activation
  QTimer heldNewsTold_;     // and the one after that
  // Once a desktop tool is done handing out palettes after a theme change: the next pass of the
  // event loop.
  QTimer paletteFollow_;
};
