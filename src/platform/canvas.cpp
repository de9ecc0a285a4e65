#include "platform/canvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <cassert>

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
  const QFont font = Font.ToQFont();
  const QFontMetrics metrics(font, painter_->device());
  const QString qtext = QString::fromStdString(text);
  painter_->fillRect(x, y, metrics.horizontalAdvance(qtext), metrics.height(),
                     Brush.Color.Resolve(palette_));
  painter_->setFont(font);
  painter_->setPen(Font.Color.Resolve(palette_));
  painter_->drawText(x, y + metrics.ascent(), qtext);
}
