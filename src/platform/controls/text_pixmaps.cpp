#include "platform/controls/text_pixmaps.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStaticText>
#include <QtMath>

namespace {

QStaticText LaidOut(const QString& text, const QFont& font) {
  QStaticText laidOut(text);
  laidOut.setTextFormat(Qt::PlainText);
  laidOut.prepare(QTransform(), font);
  return laidOut;
}

void DrawText(QPainter& painter, QPoint at, const QStaticText& laidOut, const QFont& font,
              const TextPixmaps::Look& look) {
  painter.fillRect(QRect(at, look.size), look.background);
  const int top = look.centred ? (look.size.height() - QFontMetrics(font).height()) / 2 : 0;
  painter.setFont(font);
  painter.setPen(look.ink);
  painter.drawStaticText(at + QPoint(look.left, top), laidOut);
}

}  // namespace

void TextPixmaps::Draw(QPainter& painter, QPoint at, const QString& text, const QFont& font,
                       const Look& look) {
  if (font != font_ || kept_.size() >= MostKept) {
    font_ = font;
    kept_.clear();
  }
  const qreal ratio = painter.device()->devicePixelRatioF();
  Key key{text, look.ink.rgba(), look.background.rgba(), look.size, look.left, look.centred, ratio};
  auto found = kept_.find(key);
  if (found != kept_.end() && !found->second.isNull()) {
    painter.drawPixmap(at, found->second);
    return;
  }
  // Laid out once, for its width too: shaping the text is most of the cost of a new picture.
  const QStaticText laidOut = LaidOut(text, font);
  Look sized = look;
  if (!sized.size.isValid()) {
    sized.size = QSize(qCeil(laidOut.size().width()), QFontMetrics(font).height());
  }
  if (found == kept_.end()) {
    // Drawn for the first time, as the first frame draws every text, it is drawn in place: a
    // picture is made only for a text drawn again. In place its ink is not cut at the box, but
    // the faces used keep their ink inside it (the painting tests compare both ways with text
    // drawn directly), and a clip would cost more than the picture saves.
    kept_.emplace(std::move(key), QPixmap());
    painter.save();  // the caller's font and pen
    DrawText(painter, at, laidOut, font, sized);
    painter.restore();
    return;
  }
  QPixmap pixmap(sized.size * ratio);
  pixmap.setDevicePixelRatio(ratio);
  QPainter onPixmap(&pixmap);
  DrawText(onPixmap, QPoint(0, 0), laidOut, font, sized);
  onPixmap.end();
  found->second = std::move(pixmap);
  painter.drawPixmap(at, found->second);
}
