/*
 * Raises OnClick from Qt's clicked signal, which the mouse, Space, Return and Enter all lead to.
 */
#include "platform/controls/button.h"

#include <QKeyEvent>

EventSlot TButton::Event(std::string_view name) {
  return name == "OnClick" ? EventSlot(&OnClick) : EventSlot();
}

TButton::TButton(QWidget* parent) : QPushButton(parent), TCaptionedControl(this) {
  setAutoDefault(false);
  connect(this, &QPushButton::clicked, this, [this] {
    if (OnClick) OnClick(this);
  });
}

void TButton::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Qt flags the keypad's Enter with KeypadModifier, so that one is masked off; other modifiers
  // leave the key to QPushButton.
  if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
    QPushButton::keyPressEvent(event);
    return;
  }
  event->accept();
  if (!event->isAutoRepeat()) click();  // a key held down is one press
}
