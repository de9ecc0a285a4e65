#pragma once

#include <QWidget>
#include <optional>
#include <string>
#include <string_view>

#include "platform/controls/font.h"
#include "platform/controls/types.h"
#include "platform/layout/layout_value.h"

class AccessibleNotification;

// The colours a control shows where the layout gives it none of its own: its window's.
struct WindowColours {
  TColor color = clBtnFace;
  TColor fontColor = clWindowText;
};

// What every control of the window offers, whatever Qt widget carries it. Controls derive from
// their Qt widget first and from this second; the widget's parent owns them.
class TControl {
 public:
  // Without a colour of its own (nullopt), a control shows its window's.
  explicit TControl(QWidget* widget, std::optional<TColor> color = std::nullopt)
      : widget_(*widget), color_(color) {}
  virtual ~TControl() = default;
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  QWidget& Widget() { return widget_; }
  const QWidget& Widget() const { return widget_; }

  // The control's own visibility, whether or not its window is on screen yet.
  bool Visible() const { return !widget_.isHidden(); }
  void SetVisible(bool visible) { widget_.setVisible(visible); }

  // Takes the text and background colours from the desktop's palette as it is now, keeping
  // the text readable on its background; the window hands its own.
  virtual void ApplyColours(const WindowColours& window);
  void SetCursor(TCursor cursor) { widget_.setCursor(ToQtCursor(cursor)); }
  // What screen readers name the control; empty, each kind's own (a label's, its text).
  void SetAccessibleName(const std::string& name) {
    widget_.setAccessibleName(QString::fromStdString(name));
  }
  void SetAccessibleDescription(const std::string& description) {
    widget_.setAccessibleDescription(QString::fromStdString(description));
  }

  int TabOrder() const { return tabOrder_; }
  bool TabStop() const { return tabStop_; }
  TAlign Align() const { return align_; }

  // Sets a property the stored layout names; false when the control has no such property.
  // Throws LayoutError for a value the property cannot take.
  virtual bool SetProperty(std::string_view name, const LayoutValue& value);
  // The event of that name, or none.
  virtual EventSlot Event(std::string_view /*name*/) { return {}; }
  // Called once the layout has set all of the control's properties.
  virtual void Loaded();

 protected:
  // A live control tells assistive technology each text it comes to show, as the web's live
  // regions do (the layout's AccessibleLive); what it shows is each kind's own.
  void SetAccessibleLive(bool live);
  void TellIfLive(const std::string& text);
  void TellNewNameIfLive(const std::string& name);

 private:
  QWidget& widget_;
  AccessibleNotification* notification_ = nullptr;  // the widget's child, while live
  std::optional<TColor> color_;
  TFont font_;
  bool ownFont_ = false;
  int tabOrder_ = -1;
  bool tabStop_ = true;
  TAlign align_ = alNone;
};

// A control showing a caption, which the layout may set. A live one tells each new caption
// that is not empty.
class TCaptionedControl : public TControl {
 public:
  using TControl::TControl;

  virtual std::string Caption() const = 0;
  void SetCaption(const std::string& caption);

  bool SetProperty(std::string_view name, const LayoutValue& value) override;

 private:
  virtual void ShowCaption(const std::string& caption) = 0;
};
