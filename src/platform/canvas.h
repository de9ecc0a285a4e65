#pragma once

#include <string>

#include "platform/font.h"
#include "platform/types.h"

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
  QPainter* painter_ = nullptr;
  QPalette palette_;
};
