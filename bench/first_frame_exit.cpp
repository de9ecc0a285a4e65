// Linked into both start-up benchmark programs: ends the program as soon as its window's first
// complete frame has been painted and the display server has it.

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include "platform/display.h"

namespace {

class FirstFrameExit final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow()) {
      seen_ = true;
      // Queued: the rest of this paint pass, children and flush included, runs first.
      QMetaObject::invokeMethod(
          qApp,
          [] {
            SyncWithDisplay();
            QCoreApplication::exit(0);
          },
          Qt::QueuedConnection);
    }
    return false;
  }

 private:
  bool seen_ = false;
};

void InstallFirstFrameExit() { qApp->installEventFilter(new FirstFrameExit(qApp)); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallFirstFrameExit)
