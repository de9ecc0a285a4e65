#include "platform/controls/control.h"

#include <QApplication>

#include "platform/controls/accessible_notification.h"
#include "platform/controls/property_values.h"
#include "platform/controls/readable_colours.h"

void TControl::ApplyColours(const WindowColours& window) {
  // Both roles are set even where they just follow the desktop: handed down from the window,
  // either could be a standard value chosen for the window's own pair, not this one. Nothing
  // else is: every other role is inherited, and follows the desktop.
  const TColor background = color_.value_or(window.color);
  const TColor ink = ownFont_ ? font_.Color : window.fontColor;
  QPalette palette;
  SetReadableColours(palette, QApplication::palette(&widget_), ink, widget_.foregroundRole(),
                     background, widget_.backgroundRole());
  widget_.setPalette(palette);
}

bool TControl::SetProperty(std::string_view name, const LayoutValue& value) {
  if (name == "Left") {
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
    color_ = ColorValue(name, value);  // applied once loaded
  } else if (name == "Align") {
    align_ = NamedValue<TAlign>(name, value, {{"alNone", alNone}, {"alBottom", alBottom}});
  } else if (name == "AccessibleName") {
    widget_.setAccessibleName(QString::fromStdString(value.AsText()));
  } else if (name == "AccessibleDescription") {
    widget_.setAccessibleDescription(QString::fromStdString(value.AsText()));
  } else if (name == "ParentFont") {
    ownFont_ = !value.AsBool();
  } else if (SetFontProperty(font_, name, value)) {
    ownFont_ = true;
  } else {
    return false;
  }
  return true;
}

void TControl::SetAccessibleLive(bool live) {
  if (live && notification_ == nullptr) {
    notification_ = new AccessibleNotification(widget_);  // owned by the widget
  } else if (!live && notification_ != nullptr) {
    delete notification_;
    notification_ = nullptr;
  }
}

void TControl::TellIfLive(const std::string& text) {
  if (notification_ != nullptr) notification_->Tell(QString::fromStdString(text));
}

void TControl::TellNewNameIfLive(const std::string& name) {
  if (notification_ != nullptr) notification_->TellNewName(QString::fromStdString(name));
}

void TControl::Loaded() {
  if (ownFont_) widget_.setFont(font_.ToQFont());
  // A control left out of the tab cycle can still take the focus with the mouse.
  if (!tabStop_ && widget_.focusPolicy() != Qt::NoFocus) widget_.setFocusPolicy(Qt::ClickFocus);
}

void TCaptionedControl::SetCaption(const std::string& caption) {
  const bool changed = caption != Caption();
  ShowCaption(caption);
  if (changed && !caption.empty()) TellNewNameIfLive(caption);
}

bool TCaptionedControl::SetProperty(std::string_view name, const LayoutValue& value) {
  if (name == "Caption") {
    SetCaption(value.AsText());
  } else if (name == "AccessibleLive") {
    SetAccessibleLive(value.AsBool());
  } else {
    return TControl::SetProperty(name, value);
  }
  return true;
}
