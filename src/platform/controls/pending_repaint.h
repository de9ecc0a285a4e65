#pragma once

#include <QEvent>
#include <QRegion>
#include <functional>
#include <utility>

class QWidget;

// A control's request to be repainted "later, when the window is next brought up to date". The
// request waits in the event queue as an event of its own, so that painting one control at once
// (a label's Update) leaves it alone. When it comes due the control is painted at once, alone
// (PaintAlone), ahead of what waits for Qt's next pass over the window. While queued input is
// being handled (see RepaintHold) it waits until that input has been handled: a window is
// repainted only once nothing else is queued, so a click handled in the same pass, a Stop say,
// is seen by the repaint.
class PendingRepaint {
 public:
  // `delivered` runs each time the request is handed on to the widget.
  explicit PendingRepaint(QWidget& widget, std::function<void()> delivered = {})
      : widget_(widget), delivered_(std::move(delivered)) {}

  // Adds the area, in the widget's coordinates, to the request.
  void Add(const QRegion& area);
  // For the widget's event(): true when the event was this request's, now handled.
  bool Handle(const QEvent& event);
  // Paints the area asked for so far at once, alone, holds or not; the request stays queued
  // and tells of its delivery when it comes due, as before.
  void PaintNow();

 private:
  QWidget& widget_;
  std::function<void()> delivered_;
  QRegion area_;
  bool queued_ = false;
};

// Holds back, or lets through, the pending repaints that come due while it exists; the state
// before it is restored when it goes, so holds nest.
class RepaintHold {
 public:
  explicit RepaintHold(bool hold);
  ~RepaintHold();
  RepaintHold(const RepaintHold&) = delete;
  RepaintHold& operator=(const RepaintHold&) = delete;

 private:
  bool previous_;
};

// Queues the repaints held back so far again, and delivers every pending repaint to its widget.
void DeliverPendingRepaints();
