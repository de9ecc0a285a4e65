#include "platform/button.h"

bool TButton::SetProperty(std::string_view name, const LayoutValue& value) {
  if (name != "Caption") return TControl::SetProperty(name, value);
  SetCaption(value.AsText());
  return true;
}

EventSlot TButton::Event(std::string_view name) {
  return name == "OnClick" ? EventSlot(&OnClick) : EventSlot();
}

TButton::TButton(QWidget* parent) : QPushButton(parent), TControl(this) {
  setAutoDefault(false);
  connect(this, &QPushButton::clicked, this, [this] {
    if (OnClick) OnClick(this);
  });
}
