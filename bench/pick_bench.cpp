// The cost of one pick, from the mouse release to the grid's repaint finished, over thousands of
// mixed picks (open sets, repeats, solutions, solutions found again, wrong totals), and of one
// full window repaint. On the offscreen platform, with the virtual clock.
//
//   pick_bench [picks]      prints: pick_median_us=... pick_p90_us=... repaint_median_us=...

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/timing.h"
#include "platform/app/application.h"
#include "rules/magic_square.h"
#include "support/form_access.h"
#include "support/paint_recorder.h"
#include "support/virtual_clock.h"
#include "window/U_VelmorsSquare.h"

int main(int argc, char* argv[]) {
  const int picks = argc > 1 ? std::stoi(argv[1]) : 20000;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  TApplication application(qtArgc, argv);
  Application->Initialize();
  ScopedVirtualClock time;
  TForm1 form;
  form.show();
  Application->ProcessMessages();

  TStringGrid& grid = *form.Grid1;
  auto centre = [&grid](int cell) {
    return CellCentre(grid, rules::CellColumn(cell), rules::CellRow(cell));
  };
  // A mix: mostly random cells (open sets, repeats, wrong totals), every so often a solution,
  // which after a while is mostly one found before.
  std::mt19937 random(7);
  const auto& sets = solutions::CellSets();
  std::vector<int> cells;
  while (static_cast<int>(cells.size()) < picks) {
    if (random() % 4 == 0) {
      const auto& set = sets[random() % sets.size()];
      cells.insert(cells.end(), set.begin(), set.end());
    } else {
      cells.push_back(static_cast<int>(random() % rules::CellCount));
    }
  }
  cells.resize(static_cast<std::size_t>(picks));

  PaintCounter gridPaints(grid);
  std::vector<double> pickTimes;
  pickTimes.reserve(cells.size());
  int painted = 0;  // picks whose timed span held the grid's repaint
  for (const int cell : cells) {
    QTest::mousePress(&grid, Qt::LeftButton, {}, centre(cell));
    Application->ProcessMessages();  // the press's own repaint is not the pick's
    const int before = gridPaints.paints;
    const auto start = std::chrono::steady_clock::now();
    QTest::mouseRelease(&grid, Qt::LeftButton, {}, centre(cell));
    Application->ProcessMessages();  // the grid's repaint
    pickTimes.push_back(MicrosecondsSince(start));
    painted += gridPaints.paints > before ? 1 : 0;
  }

  // A full repaint: every control of the window asked to repaint, as when it is uncovered.
  const QList<QWidget*> widgets = form.findChildren<QWidget*>();
  std::vector<double> repaintTimes;
  for (int i = 0; i < 2000; ++i) {
    const auto start = std::chrono::steady_clock::now();
    form.update();
    for (QWidget* widget : widgets) widget->update();
    Application->ProcessMessages();
    repaintTimes.push_back(MicrosecondsSince(start));
  }
  std::printf(
      "picks=%d picks_painted=%d solutions_listed=%d pick_median_us=%.1f pick_p90_us=%.1f "
      "repaint_median_us=%.1f\n",
      picks, painted, form.ListBox1->Items().Count(), Percentile(pickTimes, 50),
      Percentile(pickTimes, 90), Percentile(repaintTimes, 50));
  return 0;
}
