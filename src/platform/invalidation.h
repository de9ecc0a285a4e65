#pragma once

#include <QEvent>

// Controls ask to be repainted "later, when the window is next brought up to date": the request
// waits in the event queue as an event of this type. Painting one control at once (a label's
// Update) then leaves alone the others whose repaint was only asked for, and handling the
// pending messages brings them all up to date.
inline QEvent::Type InvalidateEventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}
