#pragma once

#include <QFont>
#include <string>

#include "platform/controls/types.h"

// A font as the window describes it: a face name, a height in pixels (negative: the character
// height without internal leading, as layouts give it), a colour and a style.
struct TFont {
  std::string Name = "MS Sans Serif";
  int Height = -11;  // 8 points at 96 pixels per inch
  TColor Color = clWindowText;
  TFontStyles Style = 0;

  // The face asked for first, then metric-compatible free faces, then the system's sans.
  QFont ToQFont() const;

  // Whether the two fonts draw the same glyphs (colour aside).
  bool SameFace(const TFont& other) const {
    return Name == other.Name && Height == other.Height && Style == other.Style;
  }
};
