#include "platform/desktop/startup/scale_factor.h"

#include <QByteArray>
#include <cstdlib>

namespace {

// Qt scales by any number it can read: at 0, a negative or non-finite factor, or one far from
// what any screen needs (1e-300, 1e10), it never maps the window; near those ends the window is
// a few pixels wide, or larger than any screen.
constexpr double SmallestFactor = 0.1;
constexpr double LargestFactor = 10;
constexpr const char* Range = "0.1 to 10";

}  // namespace

std::string ScaleFactorFault(const std::string& value) {
  bool read = false;
  const double factor = QByteArray::fromStdString(value).toDouble(&read);
  // So written that NaN, unordered with every number, is refused.
  if (!read || (factor >= SmallestFactor && factor <= LargestFactor)) return {};
  return "QT_SCALE_FACTOR=\"" + value + "\" is not a scale the window can be shown at (it takes " +
         Range + "); change or unset QT_SCALE_FACTOR";
}

void CheckScaleFactor() {
  const char* value = std::getenv("QT_SCALE_FACTOR");
  if (value == nullptr) return;
  if (std::string fault = ScaleFactorFault(value); !fault.empty()) {
    throw UnusableSettingError(fault);
  }
}
