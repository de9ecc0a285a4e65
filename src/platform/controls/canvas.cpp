/*
 * Fills rectangles and draws text for a control through the painter lent between Begin and End,
 * resolving colours against the palette Begin copied.
 */
#include "platform/controls/canvas.h"

#include <QPainter>

#include <cassert>
#include "platform/controls/readable_colours.h"
#include "platform/controls/text_pixmaps.h"

void TCanvas::Begin(QPainter& painter, const QPalette& palette) {
  painter_ = &painter;
  palette_ = palette;
}

void TCanvas::End() { painter_ = nullptr; }

void TCanvas::FillRect(const TRect& rect) {
  assert(painter_ != nullptr);
  painter_->fillRect(rect.Left, rect.Top, rect.Width(), rect.Height(),
                     Brush.Color.Resolve(palette_));
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
  assert(painter_ != nullptr);
  const TextColours colours = ReadableColours(Font.Color, Font.Color.Resolve(palette_), Brush.Color,
                                              Brush.Color.Resolve(palette_));
  pixmaps_.Draw(*painter_, QPoint(x, y), QString::fromStdString(text), CurrentFont(),
                {colours.ink, colours.background, QSize(), 0, false});
}

// SameFace ignores the colour, so changing only Font.Color keeps the cached font; TextOut takes
// the ink from Font itself. The reference holds until the next call with another face.
const QFont& TCanvas::CurrentFont() {
  if (!fontFor_ || !fontFor_->SameFace(Font)) {
    fontFor_ = Font;
    font_ = Font.ToQFont();
  }
  return font_;
}
