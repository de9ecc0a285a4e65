/*
 * Renders one widget's visible part straight into its top-level window's buffer, then flushes only
 * that region.
 */
#include "platform/controls/paint_alone.h"

#include <QBackingStore>
#include <QPainter>
#include <QWidget>
#include <QWindow>

bool PaintAlone(QWidget& widget, const QRegion& area) {
  QWidget* top = widget.window();
  QBackingStore* store = top->backingStore();
  const QWindow* window = top->windowHandle();
  // The buffer takes the window's size at the window's first repaint.
  if (store == nullptr || window == nullptr || !window->isExposed() ||
      store->size() != top->size() || !widget.isVisible()) {
    return false;
  }
  const QRegion visible = widget.visibleRegion() & area;
  // Nothing visible counts as done, so the caller requests no repaint.
  if (visible.isEmpty()) return true;
  const QPoint offset = widget.mapTo(top, QPoint(0, 0));
  const QRegion inWindow = visible.translated(offset);
  store->beginPaint(inWindow);
  {
    QPainter painter(store->paintDevice());
    // render() puts the region's top left at the target: a widget at (10, 20) visible from (5, 0)
    // lands at (15, 20).
    widget.render(&painter, offset + visible.boundingRect().topLeft(), visible,
                  QWidget::DrawWindowBackground);
  }
  store->endPaint();
  store->flush(inWindow, top->windowHandle());
  return true;
}
