/*
 * A push button that a layout can configure and whose OnClick runs for mouse, keyboard and
 * programmatic clicks alike, all through Qt's clicked signal.
 */
#include "platform/button.h"

#include <QKeyEvent>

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
  // OnClick is tested at each click, so it may be bound after construction or left empty.
  connect(this, &QPushButton::clicked, this, [this] {
    if (OnClick) OnClick(this);
  });
}

void TButton::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // The keypad's Enter carries KeypadModifier, which must not count as a modifier here.
  if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
    QPushButton::keyPressEvent(event);
    return;
  }
  event->accept();
  if (!event->isAutoRepeat()) click();  // a key held down is one press
}
