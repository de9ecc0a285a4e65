#pragma once

#include <QColor>

// The layout's fixed colours as they must reach the screen, and the standard button face that
// a desktop colour falls back to: written out here, not taken from the program.
namespace fixed {

inline const QColor Black(0, 0, 0);
inline const QColor White(255, 255, 255);
inline const QColor Red(255, 0, 0);
inline const QColor Lime(0, 255, 0);
inline const QColor Yellow(255, 255, 0);
inline const QColor Blue(0, 0, 255);
inline const QColor Silver(192, 192, 192);
inline const QColor StandardFace(240, 240, 240);

}  // namespace fixed
