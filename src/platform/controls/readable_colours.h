#pragma once

#include <QColor>
#include <QPalette>

#include "platform/controls/types.h"

// Text stays readable whatever the desktop's palette: at least this contrast with what it is
// drawn on (WCAG 2's level for body text).
inline constexpr double MinimumTextContrast = 4.5;

// The WCAG 2 contrast ratio of two opaque colours: 1 for the same colour, 21 for black and white.
double ContrastRatio(const QColor& a, const QColor& b);

struct TextColours {
  QColor ink;
  QColor background;
};

// Text in ink on background, a system colour taken as the desktop gives it. System colours
// follow the desktop, except that one pairing too faintly with a fixed colour takes its
// standard value: the layout's fixed colours were chosen against those.
TextColours ReadableColours(TColor ink, const QColor& desktopInk, TColor background,
                            const QColor& desktopBackground);

// Sets the roles a widget draws its text and its background with, from the desktop's palette.
// Window text is looked up as the desktop's text colour for that background (Qt's Text on a
// field's base). The disabled group follows the desktop as it is: disabled text is meant to
// look faint.
void SetReadableColours(QPalette& palette, const QPalette& desktop, TColor ink,
                        QPalette::ColorRole inkRole, TColor background,
                        QPalette::ColorRole backgroundRole);
