#include "platform/bell.h"

#include <QApplication>

#include "platform/display.h"

namespace {

class DesktopBell final : public Bell {
 public:
  void Ring() override {
    QApplication::beep();
    SyncWithDisplay();  // the bell must sound now, not when the next event is read
  }
};

}  // namespace

template <>
Bell& Seam<Bell>::Default() {
  static DesktopBell bell;
  return bell;
}
