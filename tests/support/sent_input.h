#pragma once

#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

// Input the user gives while the program is idle, handled at once: what QTest does not offer.

// A turn of the wheel over the widget's middle: 120 of angle delta is one notch.
inline void SendWheel(QWidget& target, int delta, Qt::Orientation axis = Qt::Vertical,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const QPointF at(target.width() / 2.0, target.height() / 2.0);
  const QPoint angle = axis == Qt::Vertical ? QPoint(0, delta) : QPoint(delta, 0);
  QWheelEvent event(at, target.mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(&target, &event);
}

// What a widget receives from a double click: press, release, press, double click, release.
inline void SendDoubleClick(QWidget& target, QPoint pos, Qt::MouseButton button = Qt::LeftButton) {
  QTest::mouseClick(&target, button, {}, pos);
  QTest::mousePress(&target, button, {}, pos);
  QMouseEvent second(QEvent::MouseButtonDblClick, pos, target.mapToGlobal(pos), button, button,
                     Qt::NoModifier);
  QApplication::sendEvent(&target, &second);
  QTest::mouseRelease(&target, button, {}, pos);
}
