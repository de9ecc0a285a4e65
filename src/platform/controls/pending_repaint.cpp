#include "platform/controls/pending_repaint.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <utility>
#include <vector>

#include "platform/controls/paint_alone.h"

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
  queued_ = false;
  // Painted at once, ahead of the controls waiting for Qt's next pass over the window.
  const QRegion area = std::exchange(area_, QRegion());
  if (!area.isEmpty() && !PaintAlone(widget_, area)) widget_.update(area);
  if (delivered_) delivered_();
  return true;
}

void PendingRepaint::PaintNow() {
  if (!area_.isEmpty() && PaintAlone(widget_, area_)) area_ = QRegion();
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
