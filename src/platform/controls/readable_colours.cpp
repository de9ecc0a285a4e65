/*
 * Chooses text and background colours that can be told apart when a layout mixes fixed colours
 * with those of the desktop. SetReadableColours resolves both for each palette group, and
 * ReadableColours swaps in a standard value where ContrastRatio finds the pair too faint.
 */
#include "platform/controls/readable_colours.h"

#include <algorithm>
#include <cmath>

namespace {

// WCAG 2's relative luminance, from linearised sRGB.
double Luminance(const QColor& colour) {
  const auto linear = [](double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
         0.0722 * linear(colour.blueF());
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  // The lighter colour goes on top, so the order of the arguments does not matter. White on black
  // gives (1 + 0.05) / (0 + 0.05) = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TextColours ReadableColours(TColor ink, const QColor& desktopInk, TColor background,
                            const QColor& desktopBackground) {
  TextColours colours{ink.IsSystem() ? desktopInk : ink.Standard(),
                      background.IsSystem() ? desktopBackground : background.Standard()};
  // Two fixed or two system colours are left as they are. White desktop text on fixed yellow has a
  // ratio of about 1.07, so the ink becomes its standard black, at about 19.6.
  if (ink.IsSystem() != background.IsSystem() &&
      ContrastRatio(colours.ink, colours.background) < MinimumTextContrast) {
    if (ink.IsSystem()) {
      colours.ink = ink.Standard();
    } else {
      colours.background = background.Standard();
    }
  }
  return colours;
}

void SetReadableColours(QPalette& palette, const QPalette& desktop, TColor ink,
                        QPalette::ColorRole inkRole, TColor background,
                        QPalette::ColorRole backgroundRole) {
  // A fixed ink has NoRole here, and the colour looked up for it below is not used.
  const QPalette::ColorRole inkSource = ink == clWindowText ? inkRole : ink.Role();
  for (const QPalette::ColorGroup group :
       {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    const QColor desktopInk = desktop.color(group, inkSource);
    const QColor desktopBackground = background.Resolve(desktop, group);
    const TextColours colours =
        group == QPalette::Disabled
            ? TextColours{ink.IsSystem() ? desktopInk : ink.Standard(), desktopBackground}
            : ReadableColours(ink, desktopInk, background, desktopBackground);
    palette.setColor(group, inkRole, colours.ink);
    palette.setColor(group, backgroundRole, colours.background);
  }
}
