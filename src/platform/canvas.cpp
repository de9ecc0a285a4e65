/*
 * Draws a control's fills and text through a painter borrowed between Begin and End, resolving
 * colours against the palette given to Begin. Text measurements are cached for the current font
 * face.
 */
#include "platform/canvas.h"

#include <QFontMetrics>
#include <QPainter>

#include <cassert>
#include "platform/readable_colours.h"
#include "platform/text_pixmaps.h"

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
  // This must come before Advance and fontHeight_, which both rely on the font it refreshes.
  const QFont& font = CurrentFont();
  const QString qtext = QString::fromStdString(text);
  const QSize size(Advance(qtext), fontHeight_);
  const TextColours colours = ReadableColours(Font.Color, Font.Color.Resolve(palette_), Brush.Color,
                                              Brush.Color.Resolve(palette_));
  pixmaps_.Draw(*painter_, QPoint(x, y), qtext, font,
                {colours.ink, colours.background, size, 0, false});
}

const QFont& TCanvas::CurrentFont() {
  if (!fontFor_ || !fontFor_->SameFace(Font)) {
    fontFor_ = Font;
    font_ = Font.ToQFont();
    fontHeight_ = QFontMetrics(font_).height();
    // The cached widths belong to the previous face and would give wrong text sizes.
    advances_.clear();
  }
  return font_;
}

// Measures each distinct text once per face; repeated paints reuse the width.
int TCanvas::Advance(const QString& text) {
  auto found = advances_.find(text);
  if (found == advances_.end()) {
    found = advances_.insert(text, QFontMetrics(font_).horizontalAdvance(text));
  }
  return *found;
}
