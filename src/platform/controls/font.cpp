#include "platform/controls/font.h"

#include <QFontDatabase>
#include <QStringList>
#include <cstdlib>
#include <map>

namespace {

// The first of the face asked for and its metric-compatible stand-ins that is installed, or
// nothing: the system's sans then. Worked out once per name, as looking up faces that are not
// there is slow.
QString InstalledFace(const std::string& name) {
  static std::map<std::string, QString> found;
  if (const auto known = found.find(name); known != found.end()) return known->second;
  const QStringList candidates{QString::fromStdString(name), QStringLiteral("Microsoft Sans Serif"),
                               QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                               QStringLiteral("Arial")};
  // Looked up in the list of installed faces: asking for a face by name makes fontconfig work
  // out what an absent one stands for, which costs more than the whole start-up otherwise.
  const QStringList installed = QFontDatabase::families();
  QString face;
  for (const QString& candidate : candidates) {
    if (installed.contains(candidate, Qt::CaseInsensitive)) {
      face = candidate;
      break;
    }
  }
  return found[name] = face;
}

}  // namespace

QFont TFont::ToQFont() const {
  QFont font;
  if (const QString face = InstalledFace(Name); !face.isEmpty()) font.setFamily(face);
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(std::abs(Height));
  font.setBold((Style & fsBold) != 0);
  font.setItalic((Style & fsItalic) != 0);
  font.setUnderline((Style & fsUnderline) != 0);
  return font;
}
