// The walk: its CPU cost with the virtual clock (search, 86 finds, message handling and
// repaints, no pauses), and with the real clock over the first ten finds, its rhythm: each find
// is followed by the full one-second pause, so from one find on screen to the next is a second
// plus the time to show a find. The rhythm runs in a process of its own, so that several walks
// can run side by side.
//
//   walk_bench cpu [walks]   prints: walks=... walk_cpu_first_ms=... (the first, cold walk)
//                            walk_cpu_median_ms=... walk_cpu_min_ms=... (the warm ones)
//   walk_bench rhythm        prints: finds=... rhythm_worst_interval_ms=...
//                                    rhythm_intervals_ms=... rhythm_drift_ms=... (and more)
//   walk_bench floor         prints: floor_work_between_finds_ms=... (bare Qt widgets)

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QTest>
#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "bench/timing.h"
#include "platform/app/application.h"
#include "platform/desktop/clock/clock.h"
#include "rules/magic_square.h"
#include "support/form_access.h"
#include "support/posted_input.h"
#include "support/virtual_clock.h"
#include "window/U_VelmorsSquare.h"

namespace {

double CpuMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The real clock, noting when each pause begins: right after a find has been shown.
class RhythmClock final : public Clock {
 public:
  RhythmClock(Clock& real, TForm1& form) : real_(real), form_(form) {}

  void Sleep(int ms) override {
    finds.push_back(std::chrono::steady_clock::now());

    if (finds.size() == Finds) PostClick(form_.ShowBtn);  // Stop, handled at the next find
    const auto start = std::chrono::steady_clock::now();
    real_.Sleep(ms);
    const auto end = std::chrono::steady_clock::now();
    overshoots.push_back(std::chrono::duration<double, std::milli>(end - start).count() - ms);
    wakes.push_back(end);
  }

  std::vector<double> overshoots;  // how much longer each sleep took than asked
  std::vector<std::chrono::steady_clock::time_point> wakes;

  static constexpr std::size_t Finds = 10;
  std::vector<std::chrono::steady_clock::time_point> finds;

 private:
  Clock& real_;
  TForm1& form_;
};

// The toolkit's floor for one find: bare Qt widgets doing what a find does on screen (a label's
// number, a list entry added and selected, a 4 x 4 grid of numbers repainted), then handling the
// pending events and pausing a second. Returns the average time from waking to the next find.
double FloorWorkBetweenFinds() {
  constexpr int Finds = 5;
  QWidget window;
  window.resize(632, 453);
  auto* label = new QLabel(&window);
  label->setGeometry(526, 176, 40, 16);
  auto* list = new QListWidget(&window);
  list->setGeometry(464, 200, 145, 209);
  class Grid final : public QWidget {
   public:
    using QWidget::QWidget;

   protected:
    void paintEvent(QPaintEvent*) override {
      QPainter painter(this);
      for (int cell = 0; cell < rules::CellCount; ++cell) {
        const QRect face(rules::CellColumn(cell) * 33, rules::CellRow(cell) * 33, 32, 32);
        painter.fillRect(face, Qt::white);
        painter.drawText(face.adjusted(6, 6, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                         QString::number(rules::SquareValues[cell]));
      }
    }
  };
  auto* grid = new Grid(&window);
  grid->setGeometry(298, 18, 133, 133);
  window.show();
  QCoreApplication::processEvents();
  double work = 0;
  auto wake = std::chrono::steady_clock::now();
  for (int find = 1; find <= Finds; ++find) {
    label->setText(QStringLiteral("#%1").arg(find));
    list->addItem(QStringLiteral("16, 3, 2,%1").arg(find, 2));
    list->setCurrentRow(list->count() - 1);
    grid->update();
    QCoreApplication::processEvents();
    if (find > 1) work += MicrosecondsSince(wake) / 1000;
    std::this_thread::sleep_for(std::chrono::milliseconds(rules::WalkPauseMs));
    wake = std::chrono::steady_clock::now();
  }
  return work / (Finds - 1);
}

// A whole walk without its pauses, timed in CPU, the given number of times.
void MeasureCpu(TForm1& form, int walks) {
  ScopedVirtualClock time;
  RevealShowMe(form);
  Application->ProcessMessages();
  std::vector<double> cpu;
  for (int i = 0; i < walks; ++i) {
    const double start = CpuMilliseconds();
    QTest::mouseClick(form.ShowBtn, Qt::LeftButton);  // a whole walk, pauses skipped
    cpu.push_back(CpuMilliseconds() - start);
  }
  const double first = cpu.front();  // cold: no list entry drawn before
  cpu.erase(cpu.begin());
  std::printf("walks=%d walk_cpu_first_ms=%.2f walk_cpu_median_ms=%.2f walk_cpu_min_ms=%.2f\n",
              walks, first, Percentile(cpu, 50), *std::min_element(cpu.begin(), cpu.end()));
}

// The first finds of a walk with the real clock, after a walk without pauses has drawn every
// list entry once: the steady rhythm, not the first walk's.
void MeasureRhythm(TForm1& form) {
  {
    ScopedVirtualClock time;
    RevealShowMe(form);
    Application->ProcessMessages();
    QTest::mouseClick(form.ShowBtn, Qt::LeftButton);
  }
  RhythmClock rhythm(Seam<Clock>::Current(), form);
  {
    Seam<Clock>::Override use(rhythm);
    QTest::mouseClick(form.ShowBtn, Qt::LeftButton);
  }
  // From one find on screen to the next: the pause, and the work from waking to the next find.
  const auto ms = [](auto from, auto to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
  };
  std::string intervals;
  double worst = 0;
  double overshoot = 0;
  double work = 0;
  const std::size_t gaps = std::min(rhythm.finds.size(), RhythmClock::Finds) - 1;
  for (std::size_t k = 0; k < gaps; ++k) {
    const double interval = ms(rhythm.finds[k], rhythm.finds[k + 1]);
    worst = std::max(worst, interval);
    overshoot += rhythm.overshoots[k];
    work += ms(rhythm.wakes[k], rhythm.finds[k + 1]);
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%s%.3f", k == 0 ? "" : ",", interval);
    intervals += text.data();
  }
  const double drift =
      ms(rhythm.finds[0], rhythm.finds[gaps]) - static_cast<double>(gaps) * rules::WalkPauseMs;
  std::printf(
      "finds=%zu rhythm_worst_interval_ms=%.3f rhythm_intervals_ms=%s rhythm_drift_ms=%.3f "
      "sleep_overshoot_ms=%.3f work_between_finds_ms=%.3f\n",
      gaps + 1, worst, intervals.c_str(), drift, overshoot / static_cast<double>(gaps),
      work / static_cast<double>(gaps));
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode != "cpu" && mode != "rhythm" && mode != "floor") {
    std::fprintf(stderr, "usage: walk_bench cpu [walks] | rhythm | floor\n");
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  TApplication application(qtArgc, argv);
  if (mode == "floor") {
    std::printf("floor_work_between_finds_ms=%.3f\n", FloorWorkBetweenFinds());
    return 0;
  }
  Application->Initialize();
  TForm1 form;
  form.show();
  Application->ProcessMessages();
  if (mode == "cpu") {
    MeasureCpu(form, argc > 2 ? std::stoi(argv[2]) : 30);
  } else {
    MeasureRhythm(form);
  }
  return 0;
}
