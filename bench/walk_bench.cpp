// The walk: its CPU cost with the virtual clock (search, 86 finds, message handling and
// repaints, no pauses), and with the real clock over the first five finds, how far each find is
// from its ideal one-second rhythm.
//
//   walk_bench [walks]     prints: walk_cpu_median_ms=... rhythm_max_dev_ms=... rhythm_devs_ms=...

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QTest>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "bench/timing.h"
#include "platform/application.h"
#include "platform/clock.h"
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

  static constexpr std::size_t Finds = 5;
  std::vector<std::chrono::steady_clock::time_point> finds;

 private:
  Clock& real_;
  TForm1& form_;
};

// The toolkit's floor for one find: bare Qt widgets doing what a find does on screen (a label's
// number, a list entry added and selected, a 4 x 4 grid of numbers repainted), then handling the
// pending events and pausing a second. Returns the average time from waking to the next find.
double FloorWorkBetweenFinds() {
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
  for (int find = 1; find <= static_cast<int>(RhythmClock::Finds); ++find) {
    label->setText(QStringLiteral("#%1").arg(find));
    list->addItem(QStringLiteral("16, 3, 2,%1").arg(find, 2));
    list->setCurrentRow(list->count() - 1);
    grid->update();
    QCoreApplication::processEvents();
    if (find > 1) work += MicrosecondsSince(wake) / 1000;
    std::this_thread::sleep_for(std::chrono::milliseconds(rules::WalkPauseMs));
    wake = std::chrono::steady_clock::now();
  }
  return work / static_cast<double>(RhythmClock::Finds - 1);
}

}  // namespace

int main(int argc, char* argv[]) {
  const int walks = argc > 1 ? std::stoi(argv[1]) : 30;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  TApplication application(qtArgc, argv);
  Application->Initialize();
  Clock& real = Seam<Clock>::Current();
  TForm1 form;
  form.show();
  Application->ProcessMessages();
  std::vector<double> cpu;
  {
    ScopedVirtualClock time;
    RevealShowMe(form);
    Application->ProcessMessages();
    for (int i = 0; i < walks; ++i) {
      const double start = CpuMilliseconds();
      QTest::mouseClick(form.ShowBtn, Qt::LeftButton);  // a whole walk, pauses skipped
      cpu.push_back(CpuMilliseconds() - start);
    }
  }

  RhythmClock rhythm(real, form);
  {
    Seam<Clock>::Override use(rhythm);
    QTest::mouseClick(form.ShowBtn, Qt::LeftButton);
  }
  std::string deviations;
  double worst = 0;
  for (std::size_t k = 0; k < rhythm.finds.size() && k < RhythmClock::Finds; ++k) {
    const double ideal = 1000.0 * static_cast<double>(k);
    const double actual =
        std::chrono::duration<double, std::milli>(rhythm.finds[k] - rhythm.finds[0]).count();
    const double deviation = actual - ideal;
    worst = std::max(worst, std::abs(deviation));
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%s%.3f", k == 0 ? "" : ",", deviation);
    deviations += text.data();
  }
  // Between finds: the sleep's own overshoot, and the work from waking to the next find.
  double overshoot = 0;
  double work = 0;
  for (std::size_t k = 0; k + 1 < RhythmClock::Finds; ++k) {
    overshoot += rhythm.overshoots[k];
    work +=
        std::chrono::duration<double, std::milli>(rhythm.finds[k + 1] - rhythm.wakes[k]).count();
  }
  const double gaps = RhythmClock::Finds - 1;
  std::printf(
      "walks=%d walk_cpu_median_ms=%.2f walk_cpu_min_ms=%.2f rhythm_max_dev_ms=%.3f "
      "rhythm_devs_ms=%s sleep_overshoot_ms=%.3f work_between_finds_ms=%.3f "
      "floor_work_between_finds_ms=%.3f\n",
      walks, Percentile(cpu, 50), *std::min_element(cpu.begin(), cpu.end()), worst,
      deviations.c_str(), overshoot / gaps, work / gaps, FloorWorkBetweenFinds());
  return 0;
}
