#pragma once

#include <QWidget>

#include "platform/font.h"
#include "platform/types.h"

// What every control of the window offers, whatever Qt widget carries it. Controls derive from
// their Qt widget first and from this second; the widget's parent owns them.
class TControl {
 public:
  explicit TControl(QWidget* widget) : widget_(*widget) {}
  virtual ~TControl() = default;
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  QWidget& Widget() const { return widget_; }

  // The control's own visibility, whether or not its window is on screen yet.
  bool Visible() const { return !widget_.isHidden(); }
  void SetVisible(bool visible) { widget_.setVisible(visible); }

  void SetBounds(int left, int top, int width, int height) {
    widget_.setGeometry(left, top, width, height);
  }

  // A font of the control's own instead of its window's.
  void SetFont(const TFont& font);
  // The control's background colour.
  void SetColor(TColor color);
  void SetCursor(TCursor cursor) { widget_.setCursor(ToQtCursor(cursor)); }

 private:
  QWidget& widget_;
};
