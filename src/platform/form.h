#pragma once

#include <QWidget>
#include <string>

#include "platform/font.h"
#include "platform/types.h"

enum TPosition { poDesigned, poDesktopCenter };

// A top-level window. It raises OnActivate once, when it first becomes the application's
// active window (or is first shown, where no window manager hands out focus), and asks
// OnCloseQuery before it closes; closing the application's main form ends the program.
class TForm : public QWidget {
 public:
  explicit TForm(QWidget* parent = nullptr);

  std::string Caption() const { return windowTitle().toStdString(); }
  void SetCaption(const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); }

  // A number the program may use as it likes.
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }

  TNotifyEvent OnActivate;
  TCloseQueryEvent OnCloseQuery;

  // Where the window goes when first shown; the outer size is what the position is worked out
  // from.
  void SetPosition(TPosition position) { position_ = position; }
  void SetDesignBounds(int left, int top, int outerWidth, int outerHeight);
  void SetClientSize(int width, int height) { resize(width, height); }
  void SetColor(TColor color);
  void SetFont(const TFont& font);

  // The parent of the window's controls.
  QWidget* ClientArea() { return this; }

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void ActivateOnce();
  void PlaceOnFirstShow();

  int tag_ = 0;
  TPosition position_ = poDesigned;
  QRect designBounds_{0, 0, 0, 0};
  bool shownBefore_ = false;
  bool activated_ = false;
};
