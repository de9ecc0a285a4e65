// How long the program's own bell keeps the UI thread: the first ring (the first to hand the
// sound to the bell's worker thread) and the rings after it, on the real platform, with whatever
// sound server the environment names.
//
//   bell_bench [rings]      prints: first_ring_us=... ring_median_us=... ring_p90_us=...

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/timing.h"
#include "platform/desktop/sound/bell.h"
#include "window/identity.h"

constexpr int PauseMs = 300;

int main(int argc, char* argv[]) {
  const int rings = argc > 1 ? std::stoi(argv[1]) : 40;
  int qtArgc = 1;
  QApplication application(qtArgc, argv);
  QGuiApplication::setDesktopFileName(
      QString::fromUtf8(DesktopEntryId.data(), static_cast<qsizetype>(DesktopEntryId.size())));
  std::vector<double> later;
  double first = 0;
  QEventLoop pause;
  for (int i = 0; i < rings; ++i) {
    const auto start = std::chrono::steady_clock::now();
    Beep();
    const double took = MicrosecondsSince(start);
    if (i == 0) {
      first = took;
    } else {
      later.push_back(took);
    }
    // At a person's pace: each sound over, or its X bell rung, before the next. The event loop
    // meanwhile takes the worker's answer, and rings the X bell where no server played it.
    QTimer::singleShot(PauseMs, &pause, &QEventLoop::quit);
    pause.exec();
  }
  std::printf("first_ring_us=%.0f ring_median_us=%.0f ring_p90_us=%.0f rings=%d\n", first,
              Percentile(later, 50), Percentile(later, 90), rings);
  return 0;
}
