#pragma once

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

// Input queued the way the window system queues it while the program is busy: nothing happens
// until the program next handles its messages.

inline void PostClick(QWidget* widget, QPoint pos, Qt::MouseButton button = Qt::LeftButton) {
  const QPointF global = widget->mapToGlobal(QPointF(pos));
  QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonPress, QPointF(pos),
                                                      global, button, button, Qt::NoModifier));
  QCoreApplication::postEvent(
      widget, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(pos), global, button,
                              Qt::NoButton, Qt::NoModifier));
}

inline void PostClick(QWidget* widget) { PostClick(widget, widget->rect().center()); }

// A close request as a window manager sends it, to the window as a whole.
inline void PostClose(QWidget* window) {
  QCoreApplication::postEvent(window->windowHandle(), new QCloseEvent);
}
