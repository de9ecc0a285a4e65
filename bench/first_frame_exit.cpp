// Linked into both start-up benchmark programs: ends the program as soon as its window's first
// complete frame has been painted and the display server has it. Under callgrind the count of
// instructions stops there, so that it covers process start to first frame and nothing after,
// and it is cut into the phases of start-up: a part of the profile for each, ending where the
// next begins (see Phase below).
// With VELMOR_FIRST_FRAME_SHOT=FILE the frame is instead read back from the display server into
// FILE (PPM) and the program stays up until its window is closed, so that its first frame and
// window can be compared with another program's.

#include <QCoreApplication>
#include <QEvent>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <cstdio>

#include "bench/first_frame_exit.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#endif

namespace {

// The phases, each ended by the next one's start: the libraries loaded and linked (the
// program's own static initialisation), Qt's application object (its start-up routines), the
// window made and shown (its first paint), and the first frame painted and with the display.
void EndPhase(const char* name) {
#if __has_include(<valgrind/callgrind.h>)
  CALLGRIND_DUMP_STATS_AT(name);
#endif
}

void StopCountingInstructions() {
  EndPhase("first frame");
#if __has_include(<valgrind/callgrind.h>)
  CALLGRIND_TOGGLE_COLLECT;
#endif
}

const bool loaded = (EndPhase("loading"), true);

void SaveFrame(QWidget& window, const QString& file) {
  const QPixmap frame = window.screen()->grabWindow(window.winId());
  if (!frame.save(file, "PPM")) qFatal("cannot write the first frame to %s", qPrintable(file));
  std::puts("first frame saved");  // for whoever waits to compare it
  std::fflush(stdout);
}

class FirstFrameExit final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Any widget's: a window covered all over by opaque children gets no paint of its own.
    if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType()) {
      seen_ = true;
      EndPhase("window");
      // Queued: the rest of this paint pass, the other widgets and the flush, runs first.
      QMetaObject::invokeMethod(
          qApp,
          [window = QPointer<QWidget>(static_cast<QWidget*>(watched)->window())] {
            WaitForDisplay();
            StopCountingInstructions();
            const QString shot = qEnvironmentVariable("VELMOR_FIRST_FRAME_SHOT");
            if (shot.isEmpty()) {
              QCoreApplication::exit(0);
            } else if (window) {
              SaveFrame(*window, shot);
            }
          },
          Qt::QueuedConnection);
    }
    return false;
  }

 private:
  bool seen_ = false;
};

void InstallFirstFrameExit() {
  EndPhase("application");
  qApp->installEventFilter(new FirstFrameExit(qApp));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallFirstFrameExit)
