/*
 * Turns a TFont into a QFont, with fallback families tried in order after the font's own name.
 */
#include "platform/font.h"

#include <QStringList>
#include <cstdlib>

QFont TFont::ToQFont() const {
  QFont font;
  QStringList families{QString::fromStdString(Name), QStringLiteral("Microsoft Sans Serif"),
                       QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                       QStringLiteral("Arial")};
  families.removeDuplicates();
  font.setFamilies(families);
  font.setStyleHint(QFont::SansSerif);
  // The sign of Height is dropped: -11 and 11 both give 11 pixels.
  font.setPixelSize(std::abs(Height));
  font.setBold((Style & fsBold) != 0);
  font.setItalic((Style & fsItalic) != 0);
  font.setUnderline((Style & fsUnderline) != 0);
  return font;
}
