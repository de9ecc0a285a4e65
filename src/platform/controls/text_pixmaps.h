#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>
#include <unordered_map>

class QPainter;

// Draws lines of text on a solid background, keeping each as a picture once drawn twice: the
// grid's numbers and the list boxes' rows are drawn over and over, and a kept picture is much
// cheaper to put on screen than its glyphs. A text drawn once only, as most of the first
// frame's are, pays for no picture.
class TextPixmaps {
 public:
  struct Look {
    QColor ink;
    QColor background;
    QSize size;            // of the whole area, filled with the background; if not valid,
                           // as wide as the text and as high as the font
    int left = 0;          // where the text starts in it
    bool centred = false;  // the text centred from top to bottom, or at the top
  };

  void Draw(QPainter& painter, QPoint at, const QString& text, const QFont& font, const Look& look);

 private:
  struct Key {
    QString text;
    QRgb ink;
    QRgb background;
    QSize size;
    int left;
    bool centred;
    qreal pixelRatio;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const {
      return qHashMulti(0, key.text, key.ink, key.background, key.size.width(), key.size.height(),
                        key.left, key.centred, key.pixelRatio);
    }
  };
  static constexpr std::size_t MostKept = 512;

  QFont font_;
  std::unordered_map<Key, QPixmap, KeyHash> kept_;  // a null picture: drawn once so far
};
