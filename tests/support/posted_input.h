#pragma once

#include <qpa/qwindowsysteminterface.h>

#include <QWidget>
#include <QWindow>

// Input queued the way the window system queues it while the program is busy: nothing happens
// until the program next handles its messages, and then it comes after the events the program
// posted to itself (a control's pending repaint, say), as real input does.

namespace posted_input {

// Each event a millisecond after the last, and clicks far apart: two clicks on one spot are
// two clicks, never a double click.
inline ulong NextTimestamp(ulong gap) {
  static ulong now = 0;
  now += gap;
  return now;
}

inline void Queue(QWidget* widget, QPointF pos, Qt::MouseButton button, QEvent::Type type) {
  QWidget* top = widget->window();
  const QPointF local = widget->mapTo(top, pos);
  const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? button : Qt::NoButton;
  QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
      top->windowHandle(), NextTimestamp(type == QEvent::MouseButtonPress ? 10000 : 1), local,
      top->mapToGlobal(local), held, button, type);
}

}  // namespace posted_input

inline void PostClick(QWidget* widget, QPoint pos, Qt::MouseButton button = Qt::LeftButton) {
  posted_input::Queue(widget, pos, button, QEvent::MouseButtonPress);
  posted_input::Queue(widget, pos, button, QEvent::MouseButtonRelease);
}

inline void PostClick(QWidget* widget) { PostClick(widget, widget->rect().center()); }

// A key pressed and released, for whatever has the keyboard focus.
inline void PostKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
  for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window->windowHandle(), posted_input::NextTimestamp(1), type, key, modifiers);
  }
}

// A close request as a window manager sends it, to the window as a whole.
inline void PostClose(QWidget* window) {
  QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::AsynchronousDelivery>(
      window->windowHandle());
}
