#pragma once

#include <QFont>
#include <QString>
#include <optional>
#include <string>

#include "platform/controls/text_pixmaps.h"

#include "platform/controls/font.h"
#include "platform/controls/types.h"

class QPainter;

struct TBrush {
  TColor Color = clWhite;
};

// The drawing surface a control hands to its painting code. Font and brush persist between
// paints; drawing works only while the control is painting.
class TCanvas {
 public:
  TFont Font;
  TBrush Brush;

  // Fills the rectangle (right and bottom exclusive) with the brush colour.
  void FillRect(const TRect& rect);
  // Draws the text with its top-left corner at (x, y), on a background of the brush colour.
  void TextOut(int x, int y, const std::string& text);

  // For the owning control: painting begins and ends.
  void Begin(QPainter& painter, const QPalette& palette);
  void End();

 private:
  // The Qt font for Font as it is now: looked up again only when Font changes.
  const QFont& CurrentFont();

  QPainter* painter_ = nullptr;
  QPalette palette_;
  std::optional<TFont> fontFor_;
  QFont font_;
  TextPixmaps pixmaps_;
};
