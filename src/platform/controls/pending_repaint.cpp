/*
 * Merges repaint requests into one posted event per PendingRepaint and parks those that come due
 * during a hold. Handle either passes the gathered area to QWidget::update or puts the widget in a
 * list shared by the file, which DeliverPendingRepaints empties by posting the events again.
 */
#include "platform/controls/pending_repaint.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace {

QEvent::Type RepaintEventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

bool holding = false;
// The widgets whose request came due while holding.
std::vector<QPointer<QWidget>>& Held() {
  static std::vector<QPointer<QWidget>> held;
  return held;
}

}  // namespace

void PendingRepaint::Add(const QRegion& area) {
  area_ += area;
  if (queued_) return;
  queued_ = true;
  QCoreApplication::postEvent(&widget_, new QEvent(RepaintEventType()));
}

bool PendingRepaint::Handle(const QEvent& event) {
  if (event.type() != RepaintEventType()) return false;
  if (holding) {
    Held().emplace_back(&widget_);  // still queued_, so further areas join this request
    return true;
  }
  // Reset before delivered_ runs, so that an Add made from that callback posts a new event.
  queued_ = false;
  widget_.update(area_);
  area_ = QRegion();
  if (delivered_) delivered_();
  return true;
}

RepaintHold::RepaintHold(bool hold) : previous_(holding) { holding = hold; }

RepaintHold::~RepaintHold() { holding = previous_; }

void DeliverPendingRepaints() {
  // Inside an outer hold, Handle would otherwise park every event again.
  const RepaintHold deliver(false);
  for (const QPointer<QWidget>& widget : std::exchange(Held(), {})) {
    if (widget) QCoreApplication::postEvent(widget, new QEvent(RepaintEventType()));
  }
  QCoreApplication::sendPostedEvents(nullptr, RepaintEventType());
}
