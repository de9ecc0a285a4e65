#pragma once

#include <QRegion>

class QWidget;

// Paints the area of the widget (in its coordinates) into its window's buffer at once and shows
// just that part, the part neither scrolled out of view nor covered by other controls. Qt's
// repaint() would paint every control waiting for a repaint along with it. False, painting
// nothing, until the window is on screen with a buffer of its size, or while the widget is
// hidden: the caller then leaves the area to Qt.
bool PaintAlone(QWidget& widget, const QRegion& area);
