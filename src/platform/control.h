#pragma once

#include <QWidget>
#include <optional>
#include <string_view>

#include "platform/font.h"
#include "platform/layout/layout_value.h"
#include "platform/types.h"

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

  QWidget& Widget() const { return widget_; }

  // The control's own visibility, whether or not its window is on screen yet.
  bool Visible() const { return !widget_.isHidden(); }
  void SetVisible(bool visible) { widget_.setVisible(visible); }

  // Takes the text and background colours from the desktop's palette as it is now, keeping
  // the text readable on its background.
  virtual void ApplyColours();
  void SetCursor(TCursor cursor) { widget_.setCursor(ToQtCursor(cursor)); }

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

 private:
  QWidget& widget_;
  std::optional<TColor> color_;
  TFont font_;
  bool ownFont_ = false;
  int tabOrder_ = -1;
  bool tabStop_ = true;
  TAlign align_ = alNone;
};
