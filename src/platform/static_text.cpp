/*
 * Turns a left press and the left release that follows it inside the label into one OnClick.
 */
#include "platform/static_text.h"

#include <QMouseEvent>

TStaticText::TStaticText(QWidget* parent) : QLabel(parent), TControl(this) {
  setTextFormat(Qt::PlainText);
  setFocusPolicy(Qt::NoFocus);
}

void TStaticText::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) pressed_ = true;
  event->accept();
}

void TStaticText::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() != Qt::LeftButton || !pressed_) return;
  // Cleared before the position is tested, so a release outside also ends the press.
  pressed_ = false;
  if (rect().contains(event->position().toPoint()) && OnClick) OnClick(this);
}
