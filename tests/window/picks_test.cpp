/*
 * Clicks cells of the window's grid and checks what follows: the highlight, the message, the list,
 * the bell and the button. Four different cells make a set, which is judged on the fourth click; a
 * wrong total or a solution found before holds that click in a timed wait. To look inside the
 * wait, a test gives the fixture's clock an action before the click and reads the findings after
 * it returns. Picks take effect at once, but the grid is repainted only when messages are handled,
 * so paint counts are read on both sides of ProcessMessages.
 */
#include <QAbstractScrollArea>
#include <QBackingStore>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QScrollBar>

#include "rules/magic_square.h"
#include "support/fixed_colours.h"
#include "support/form_fixture.h"
#include "support/paint_recorder.h"

namespace {

using Texts = std::vector<std::string>;
// Cell numbers run along the rows from 0, so in the top row a cell's number is also its column.
constexpr int TopRow[] = {0, 1, 2, 3};

// Qt gives a null override cursor when none is set, which counts here as the plain arrow.
Qt::CursorShape ApplicationCursor() {
  const QCursor* cursor = QGuiApplication::overrideCursor();
  return cursor != nullptr ? cursor->shape() : Qt::ArrowCursor;
}

class PicksTest : public FormTest {
 protected:
  // What Msglbl says, was last painted with, and which cursor shows, while a timed message
  // waits, read just before the wait ends.
  struct DuringWait {
    std::string caption;
    std::string painted;
    Qt::CursorShape cursor = Qt::ArrowCursor;
  };

  // Call this before the picks that lead to a wait, with no other wait between: the moment is
  // reckoned from the clock's present time. If the clock stands at 0, the action runs at 1499, the
  // last millisecond of a 1500 ms wait. A new recorder each time keeps paints of earlier messages
  // out of the result.
  void WatchNextWait() {
    recorder = std::make_unique<PaintRecorder>(*form->Msglbl);
    time.clock.At(time.clock.Now() + 1500 - 1, [this] {
      during.caption = form->Msglbl->Caption();
      during.painted = recorder->painted.empty() ? "" : recorder->painted.back();
      during.cursor = ApplicationCursor();
    });
  }

  // Needs an open set with no picks in it; otherwise the fourth click would come early and judge a
  // mixture of old and new cells.
  void PickSolution(const solutions::CellSet& cells) {
    for (const int cell : cells) ClickCell(rules::CellColumn(cell), rules::CellRow(cell));
  }

  int LimeCells() const {
    int lime = 0;
    for (int cell = 0; cell < rules::CellCount; ++cell) {
      if (CellFill(rules::CellColumn(cell), rules::CellRow(cell)) == fixed::Lime) ++lime;
    }
    return lime;
  }

  // What the window's buffer holds now: what the display was last given.
  QImage WindowBuffer() const {
    // The cast holds only for a device that is an image; for another kind the result is a null
    // image. The copy is deep, so later painting into the buffer cannot alter a picture already
    // taken.
    const QPaintDevice* device = form->backingStore()->paintDevice();
    return device->devType() == QInternal::Image ? static_cast<const QImage*>(device)->copy()
                                                 : QImage();
  }

  DuringWait during;
  std::unique_ptr<PaintRecorder> recorder;
};

TEST_F(PicksTest, APickIsPaintedTheNextTimeMessagesAreHandled) {
  PaintCounter grid(*form->Grid1);
  ClickCell(2, 2);  // an open set: nothing else on the window changes
  EXPECT_EQ(grid.paints, 0);
  Application->ProcessMessages();
  EXPECT_EQ(grid.paints, 1);
  EXPECT_EQ(LimeCells(), 1);
}

TEST_F(PicksTest, TheHighlightIsPaintedWhenTheWindowIsNextBroughtUpToDate) {
  ClickCells({0, 1, 2});
  PaintCounter grid(*form->Grid1);
  // Starts at -1 so that an action that never ran, because no wait took place, is not mistaken for
  // zero paints.
  int paintsWhileWaiting = -1;
  time.clock.At(time.clock.Now() + 1, [&] { paintsWhileWaiting = grid.paints; });

  ClickCell(0, 1);  // 16 + 3 + 2 + 5: a wrong total, shown while the thread sleeps

  EXPECT_EQ(paintsWhileWaiting, 0);  // nothing but the message is painted during the wait
  EXPECT_EQ(grid.paints, 0);         // nor when the pick's handler returns
  Application->ProcessMessages();
  EXPECT_GE(grid.paints, 1);
  EXPECT_EQ(LimeCells(), 4);
}

TEST_F(PicksTest, TheTimedMessageIsPaintedAloneBeforeTheWait) {
  ClickCells({0, 1, 2});
  form->Memo1->setFocus();
  // Handles the paints still due from the three picks and the focus change, so that the log,
  // created after this, starts with nothing left over.
  Application->ProcessMessages();
  ASSERT_TRUE(form->Memo1->hasFocus());
  PaintLog log;
  std::vector<std::string> paintedBeforeTheWait;
  // Copies the log during the wait, since it goes on recording after the click's wait ends.
  time.clock.At(time.clock.Now() + 1, [&] { paintedBeforeTheWait = log.painted; });

  ClickCell(0, 1);  // takes the focus from the memo, which now waits for a repaint; a wrong total

  EXPECT_EQ(paintedBeforeTheWait, Texts{"Msglbl"});
}

TEST_F(PicksTest, FirstSolutionIsListedSelectedAndCounted) {
  ClickCells({0, 1, 2, 3});

  // The entry is in ascending order, not pick order: the cells were clicked as 16, 3, 2, 13.
  EXPECT_EQ(EntriesOf(form->ListBox1), Texts{" 2, 3,13,16"});
  EXPECT_EQ(form->ListBox1->ItemIndex(), 0);
  EXPECT_EQ(form->Msglbl->Caption(), "1 user solution found");
  EXPECT_EQ(bell.rings, 0);
  EXPECT_TRUE(time.clock.Pauses().empty());
  // The judged set is already closed, though its four cells stay lime until the next pick.
  EXPECT_EQ(TForm1Inspector::PickCount(*form), 0);
  for (const int cell : TopRow) EXPECT_EQ(CellFill(cell, 0), fixed::Lime);
  EXPECT_EQ(LimeCells(), 4);
  EXPECT_FALSE(form->ShowBtn->Visible());
}

TEST_F(PicksTest, SolutionFoundAgainIsReportedForTheTimedMessageWithTheHourglass) {
  ClickCells({0, 1, 2, 3});
  const long long before = time.clock.Now();
  WatchNextWait();

  // The same four cells in another order, 13, 16, 2, 3, still count as the same solution.
  ClickCells({3, 0, 2, 1});

  EXPECT_EQ(during.caption, "Solution  2, 3,13,16 already found");
  EXPECT_EQ(during.painted, "Solution  2, 3,13,16 already found");
  EXPECT_EQ(during.cursor, Qt::WaitCursor);
  ASSERT_EQ(time.clock.Pauses().size(), 1U);
  // The wait starts at the time read before the clicks, so the picks themselves take no time on
  // this clock.
  EXPECT_EQ(time.clock.Pauses()[0].start, before);
  EXPECT_EQ(time.clock.Pauses()[0].ms, 1500);
  EXPECT_EQ(form->Msglbl->Caption(), "1 user solution found");
  EXPECT_EQ(ApplicationCursor(), Qt::ArrowCursor);
  EXPECT_EQ(Screen->Cursor(), crDefault);
  EXPECT_EQ(EntriesOf(form->ListBox1), Texts{" 2, 3,13,16"});
  EXPECT_EQ(TForm1Inspector::PickCount(*form), 0);
}

TEST_F(PicksTest, WrongTotalsAreReportedInPickOrderThenTheOldMessageReturns) {
  struct Case {
    std::vector<int> cells;
    std::string message;
  };
  // The totals fall on both sides of the 34 that a solution adds up to. Cell 11 in the last case
  // is column 11 % 4 = 3, row 11 / 4 = 2, which holds the 12.
  const Case cases[] = {
      {{0, 1, 2, 4}, "Sorry, 16+ 3+ 2+ 5 = 26"},
      {{4, 0, 1, 2}, "Sorry,  5+16+ 3+ 2 = 26"},
      {{15, 14, 13, 11}, "Sorry,  1+14+15+12 = 42"},
  };
  for (const auto& [cells, message] : cases) {
    const std::string before = form->Msglbl->Caption();
    WatchNextWait();
    for (const int cell : cells) ClickCell(cell % 4, cell / 4);
    EXPECT_EQ(during.caption, message);
    EXPECT_EQ(during.painted, message);
    EXPECT_EQ(during.cursor, Qt::WaitCursor);
    EXPECT_EQ(time.clock.Pauses().back().ms, 1500);
    EXPECT_EQ(form->Msglbl->Caption(), before);
    EXPECT_EQ(ApplicationCursor(), Qt::ArrowCursor);
  }
  EXPECT_EQ(form->Msglbl->Caption(), "");
  EXPECT_EQ(form->ListBox1->Items().Count(), 0);
  EXPECT_EQ(time.clock.Pauses().size(), 3U);
}

TEST_F(PicksTest, TheTimedMessageIsPaintedOnlyWhereTheScrolledAreaShowsIt) {
  const QWidget* viewport = form->ClientArea()->parentWidget();
  auto* scroller = qobject_cast<QAbstractScrollArea*>(viewport->parentWidget());
  ASSERT_NE(scroller, nullptr);
  struct Case {
    QSize size;
    int scrolledRight;
  };
  const Case cases[] = {
      {{380, 200}, 0},    // hidden
      {{632, 205}, 0},    // cut off
      {{632, 453}, 0},    // all shown
      {{400, 453}, 100},  // scrolled sideways: elsewhere on the window than in the client area
  };
  for (const auto& [size, scrolledRight] : cases) {
    SCOPED_TRACE(testing::Message()
                 << size.width() << " x " << size.height() << " scrolled " << scrolledRight);
    form->resize(size);
    scroller->horizontalScrollBar()->setValue(scrolledRight);
    Application->ProcessMessages();
    // A scroll bar clamps its value to its range, so this makes sure the window really is scrolled
    // as far as the case says.
    ASSERT_EQ(scroller->horizontalScrollBar()->value(), scrolledRight);
    const QImage before = WindowBuffer();
    // Hides the fixture's member of the same name within this loop.
    QImage during;
    QRect label;  // as long as the message
    time.clock.At(time.clock.Now() + 1, [&] {
      during = WindowBuffer();
      // Measured during the wait, because the label has the message's size and place only then.
      label = QRect(form->Msglbl->mapTo(form.get(), QPoint(0, 0)), form->Msglbl->size());
    });

    ClickCells({0, 1, 2, 4});  // a wrong total

    ASSERT_EQ(during.size(), before.size());
    const QRect shown(viewport->mapTo(form.get(), QPoint(0, 0)), viewport->size());
    int changedInside = 0;
    int changedOutside = 0;
    for (int y = 0; y < before.height(); ++y) {
      for (int x = 0; x < before.width(); ++x) {
        if (during.pixel(x, y) == before.pixel(x, y)) continue;
        // A changed pixel counts as inside only if it lies both in the label and in the visible
        // part of the scrolled area. The cells just picked are not repainted yet, so the message
        // alone may change the buffer.
        ++(shown.contains(x, y) && label.contains(x, y) ? changedInside : changedOutside);
      }
    }
    EXPECT_EQ(changedOutside, 0);
    // Checks both ways: some pixel must change where part of the label shows, and none where it is
    // wholly hidden.
    EXPECT_EQ(changedInside > 0, shown.intersects(label));
  }
}

TEST_F(PicksTest, RepeatedCellBeepsAndTheSetKeepsItsEarlierCells) {
  ClickCells({0, 1, 1});
  EXPECT_EQ(bell.rings, 1);
  EXPECT_EQ(TForm1Inspector::PickCount(*form), 2);
  // The refused repeat takes no place in the set; places not yet filled read as empty strings.
  EXPECT_EQ(TForm1Inspector::PickText(*form), (std::array<std::string, 4>{"16", "3", "", ""}));
  EXPECT_EQ(LimeCells(), 2);

  // Cell 0 rings the bell a second time, then cells 2 and 3 complete 16, 3, 2, 13.
  ClickCells({0, 2, 3});  // the first cell again, then two new ones
  EXPECT_EQ(bell.rings, 2);
  EXPECT_EQ(EntriesOf(form->ListBox1), Texts{" 2, 3,13,16"});
  EXPECT_EQ(form->Msglbl->Caption(), "1 user solution found");
}

TEST_F(PicksTest, SecondSolutionCountsInThePlural) {
  ClickCells({0, 1, 2, 3});
  ClickCells({12, 13, 14, 15});
  // Entries stand in the order found, not sorted: the one starting with 2 stays ahead of the one
  // starting with 1.
  EXPECT_EQ(EntriesOf(form->ListBox1), (Texts{" 2, 3,13,16", " 1, 4,14,15"}));
  EXPECT_EQ(form->ListBox1->ItemIndex(), 1);
  EXPECT_EQ(form->Msglbl->Caption(), "2 user solutions");
}

TEST_F(PicksTest, TwentiethSolutionRevealsShowMeForGood) {
  const auto& sets = solutions::CellSets();
  // Stops one short of twenty, to show that the button is still hidden at nineteen.
  for (int i = 0; i < 19; ++i) PickSolution(sets[i]);
  Application->ProcessMessages();
  EXPECT_FALSE(form->ShowBtn->Visible());
  EXPECT_EQ(form->Msglbl->Caption(), "19 user solutions");

  PickSolution(sets[19]);
  Application->ProcessMessages();
  EXPECT_TRUE(form->ShowBtn->Visible());
  EXPECT_TRUE(form->ShowBtn->isVisible());
  EXPECT_EQ(form->Msglbl->Caption(), "20 user solutions");
  // The newest entry is selected and scrolled into view.
  EXPECT_EQ(form->ListBox1->ItemIndex(), 19);
  const QRect shown = form->ListBox1->visualItemRect(form->ListBox1->item(19));
  EXPECT_TRUE(form->ListBox1->viewport()->rect().contains(shown));

  ClickCells({0, 1, 2, 4});  // a wrong total
  PickSolution(sets[0]);     // found before
  // The first 5 opens a new set and the second is the repeat; none of these three steps may hide
  // the button or add a row.
  ClickCells({5, 5});        // a repeat
  EXPECT_TRUE(form->ShowBtn->Visible());
  EXPECT_EQ(form->ListBox1->Items().Count(), 20);
}

TEST_F(PicksTest, NextPickAfterAJudgedSetClearsTheOldHighlight) {
  ClickCells({0, 1, 2, 3});
  EXPECT_EQ(LimeCells(), 4);

  // One pick, at column 1, row 1, both clears the four old lime cells and opens a new set holding
  // only its 10.
  ClickCells({5});
  EXPECT_EQ(LimeCells(), 1);
  EXPECT_EQ(CellFill(1, 1), fixed::Lime);
  EXPECT_EQ(CellFill(0, 0), QColor(255, 255, 255));
  EXPECT_EQ(TForm1Inspector::PickCount(*form), 1);
  EXPECT_EQ(TForm1Inspector::PickText(*form), (std::array<std::string, 4>{"10", "", "", ""}));
}

}  // namespace
