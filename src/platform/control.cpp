/*
 * Applies layout properties to the wrapped widget. Most take effect at once, but font and tab
 * settings are only recorded, and Loaded applies the font and the focus policy after the last
 * property.
 */
#include "platform/control.h"

#include "platform/layout/layout_names.h"

void TControl::SetFont(const TFont& font) {
  widget_.setFont(font.ToQFont());
  QPalette palette = widget_.palette();
  palette.setColor(widget_.foregroundRole(), font.Color.Resolve(palette));
  widget_.setPalette(palette);
}

void TControl::SetColor(TColor color) {
  QPalette palette = widget_.palette();
  palette.setColor(widget_.backgroundRole(), color.Resolve(palette));
  widget_.setPalette(palette);
}

bool TControl::SetProperty(std::string_view name, const LayoutValue& value) {
  if (name == "Left") {
    // Each geometry property changes one coordinate and keeps the others, so their order in the
    // layout does not matter.
    widget_.move(value.AsInt(), widget_.y());
  } else if (name == "Top") {
    widget_.move(widget_.x(), value.AsInt());
  } else if (name == "Width") {
    widget_.resize(value.AsInt(), widget_.height());
  } else if (name == "Height") {
    widget_.resize(widget_.width(), value.AsInt());
  } else if (name == "Visible") {
    SetVisible(value.AsBool());
  } else if (name == "TabOrder") {
    tabOrder_ = value.AsInt();
  } else if (name == "TabStop") {
    tabStop_ = value.AsBool();
  } else if (name == "Cursor") {
    SetCursor(CursorValue(name, value));
  } else if (name == "Color") {
    SetColor(ColorValue(name, value));
  } else if (name == "Align") {
    align_ = NamedValue<TAlign>(name, value, {{"alNone", alNone}, {"alBottom", alBottom}});
  } else if (name == "AccessibleName") {
    widget_.setAccessibleName(QString::fromStdString(value.AsText()));
  } else if (name == "AccessibleDescription") {
    widget_.setAccessibleDescription(QString::fromStdString(value.AsText()));
  } else if (name == "ParentFont") {
    // The later property wins: ParentFont True followed by a font property ends with ownFont_
    // true, while the reverse order ends with it false.
    ownFont_ = !value.AsBool();
  } else if (SetFontProperty(font_, name, value)) {
    ownFont_ = true;
  } else {
    // A derived control tries its own names first and ends here; false lets the loader report the
    // property as unknown.
    return false;
  }
  return true;
}

void TControl::Loaded() {
  if (ownFont_) SetFont(font_);
  // A control left out of the tab cycle can still take the focus with the mouse.
  if (!tabStop_ && widget_.focusPolicy() != Qt::NoFocus) widget_.setFocusPolicy(Qt::ClickFocus);
}
