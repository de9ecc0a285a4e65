#include <QApplication>
#include <QWheelEvent>

#include "support/form_fixture.h"
#include "support/sent_input.h"

namespace {

struct Cell {
  int col;
  int row;
  bool operator==(const Cell&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Cell& cell) {
  return out << "(" << cell.col << ", " << cell.row << ")";
}

// The real grid of the window, with its OnClick recorded instead of picking.
class GridInputTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    grid = form->Grid1;
    grid->OnClick = [this](TObject*) { clicks.push_back(Current()); };
  }

  Cell Current() const { return {grid->Col(), grid->Row()}; }

  void StartAt(Cell cell) {
    ClickCell(cell.col, cell.row);
    ASSERT_EQ(Current(), cell);
    clicks.clear();
  }

  void Wheel(int delta, QWidget* target = nullptr, Qt::Orientation axis = Qt::Vertical,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    SendWheel(target != nullptr ? *target : *grid, delta, axis, modifiers);
  }

  TStringGrid* grid = nullptr;
  std::vector<Cell> clicks;  // the current cell at each OnClick
};

TEST_F(GridInputTest, KeysMoveTheCurrentCellAndRaiseOnClickOnlyWhenItMoves) {
  struct Case {
    Cell start;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    Cell end;
  };
  const auto none = Qt::NoModifier;
  const auto ctrl = Qt::ControlModifier;
  const auto shift = Qt::ShiftModifier;
  const auto alt = Qt::AltModifier;
  const Case cases[] = {
      {{1, 1}, Qt::Key_Right, none, {2, 1}},     {{3, 1}, Qt::Key_Right, none, {3, 1}},
      {{1, 1}, Qt::Key_Left, none, {0, 1}},      {{0, 1}, Qt::Key_Left, none, {0, 1}},
      {{1, 1}, Qt::Key_Up, none, {1, 0}},        {{1, 0}, Qt::Key_Up, none, {1, 0}},
      {{1, 1}, Qt::Key_Down, none, {1, 2}},      {{1, 3}, Qt::Key_Down, none, {1, 3}},
      {{2, 2}, Qt::Key_Home, none, {0, 2}},      {{0, 2}, Qt::Key_Home, none, {0, 2}},
      {{1, 2}, Qt::Key_End, none, {3, 2}},       {{3, 2}, Qt::Key_End, none, {3, 2}},
      {{1, 3}, Qt::Key_PageUp, none, {1, 0}},    {{1, 2}, Qt::Key_PageUp, none, {1, 0}},
      {{1, 0}, Qt::Key_PageUp, none, {1, 0}},    {{1, 0}, Qt::Key_PageDown, none, {1, 3}},
      {{1, 1}, Qt::Key_PageDown, none, {1, 3}},  {{1, 3}, Qt::Key_PageDown, none, {1, 3}},
      {{2, 2}, Qt::Key_Home, ctrl, {0, 0}},      {{0, 0}, Qt::Key_Home, ctrl, {0, 0}},
      {{1, 1}, Qt::Key_End, ctrl, {3, 3}},       {{2, 2}, Qt::Key_PageUp, ctrl, {2, 0}},
      {{2, 2}, Qt::Key_PageDown, ctrl, {2, 3}},  {{0, 1}, Qt::Key_Right, ctrl, {3, 1}},
      {{2, 1}, Qt::Key_Right, ctrl, {3, 1}},     {{3, 1}, Qt::Key_Left, ctrl, {0, 1}},
      {{1, 1}, Qt::Key_Left, ctrl, {0, 1}},      {{1, 1}, Qt::Key_Up, ctrl, {1, 1}},
      {{1, 1}, Qt::Key_Down, ctrl, {1, 1}},      {{1, 1}, Qt::Key_Right, shift, {2, 1}},
      {{1, 1}, Qt::Key_Down, shift, {1, 2}},     {{1, 1}, Qt::Key_Home, ctrl | shift, {0, 0}},
      {{1, 1}, Qt::Key_PageDown, shift, {1, 3}}, {{1, 1}, Qt::Key_A, none, {1, 1}},
      {{1, 1}, Qt::Key_Return, none, {1, 1}},    {{1, 1}, Qt::Key_Space, none, {1, 1}},
      {{1, 1}, Qt::Key_Right, alt, {2, 1}},      {{1, 1}, Qt::Key_End, ctrl | alt, {3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " key " << c.key << " mods " << c.modifiers);
    StartAt(c.start);
    QTest::keyClick(grid, c.key, c.modifiers);
    EXPECT_EQ(Current(), c.end);
    const std::vector<Cell> expected =
        c.end == c.start ? std::vector<Cell>{} : std::vector<Cell>{c.end};
    EXPECT_EQ(clicks, expected);
  }
}

TEST_F(GridInputTest, TabLeavesTheGridWithoutMovingOrRaising) {
  StartAt({2, 2});
  QTest::keyClick(grid, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), form->Memo1);
  EXPECT_EQ(Current(), (Cell{2, 2}));
  EXPECT_TRUE(clicks.empty());

  // Gaining the focus raises nothing either.
  QTest::keyClick(form->Memo1, Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget(), grid);
  EXPECT_TRUE(clicks.empty());
}

TEST_F(GridInputTest, MousePressSelectsAndTheReleaseRaisesOnClick) {
  auto at = [this](Cell cell) { return CellCentre(cell.col, cell.row); };
  const QPoint beyond = grid->contentsRect().topLeft() + QPoint(132, 10);  // past the last line
  const QPoint border(0, 10);

  StartAt({1, 1});
  QTest::mouseClick(grid, Qt::LeftButton, {}, at({2, 1}));
  EXPECT_EQ(Current(), (Cell{2, 1}));
  EXPECT_EQ(clicks, (std::vector<Cell>{{2, 1}}));

  StartAt({2, 1});  // the current cell clicked again still raises OnClick
  QTest::mouseClick(grid, Qt::LeftButton, {}, at({2, 1}));
  EXPECT_EQ(clicks, (std::vector<Cell>{{2, 1}}));

  StartAt({1, 1});  // a drag picks the cell where the press began
  QTest::mousePress(grid, Qt::LeftButton, {}, at({3, 0}));
  QTest::mouseMove(grid, at({0, 3}));
  QTest::mouseRelease(grid, Qt::LeftButton, {}, at({0, 3}));
  EXPECT_EQ(clicks, (std::vector<Cell>{{3, 0}}));

  StartAt({1, 1});  // released outside the grid altogether
  QTest::mousePress(grid, Qt::LeftButton, {}, at({3, 3}));
  QTest::mouseRelease(grid, Qt::LeftButton, {}, QPoint(-50, 300));
  EXPECT_EQ(clicks, (std::vector<Cell>{{3, 3}}));

  StartAt({1, 1});  // Shift keeps the current cell, the release still raises
  QTest::mouseClick(grid, Qt::LeftButton, Qt::ShiftModifier, at({3, 3}));
  EXPECT_EQ(clicks, (std::vector<Cell>{{1, 1}}));

  StartAt({1, 1});  // a double click raises once, for its first click
  SendDoubleClick(*grid, at({2, 2}));
  EXPECT_EQ(Current(), (Cell{2, 2}));
  EXPECT_EQ(clicks, (std::vector<Cell>{{2, 2}}));

  StartAt({1, 1});  // another button's double click while the left is held changes nothing
  QTest::mousePress(grid, Qt::LeftButton, {}, at({3, 0}));
  SendDoubleClick(*grid, at({0, 3}), Qt::RightButton);
  QTest::mouseRelease(grid, Qt::LeftButton, {}, at({3, 0}));
  EXPECT_EQ(clicks, (std::vector<Cell>{{3, 0}}));

  StartAt({1, 1});  // other buttons and presses outside the cells raise nothing
  QTest::mouseClick(grid, Qt::RightButton, {}, at({2, 2}));
  QTest::mouseClick(grid, Qt::MiddleButton, {}, at({2, 2}));
  QTest::mouseClick(grid, Qt::LeftButton, {}, beyond);
  QTest::mouseClick(grid, Qt::LeftButton, {}, border);
  EXPECT_EQ(Current(), (Cell{1, 1}));
  EXPECT_TRUE(clicks.empty());
}

TEST_F(GridInputTest, PressOnACellTakesTheFocus) {
  form->Memo1->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), form->Memo1);
  ClickCell(2, 3);
  EXPECT_EQ(QApplication::focusWidget(), grid);
  EXPECT_EQ(clicks, (std::vector<Cell>{{2, 3}}));
}

TEST_F(GridInputTest, EachNotchOfTheWheelMovesOneRowInTheSameColumn) {
  struct Case {
    Cell start;
    std::vector<int> deltas;
    std::vector<Cell> clicks;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    Qt::Orientation axis = Qt::Vertical;  // as Qt hands the turn over
  };
  const Case cases[] = {
      {{1, 1}, {-120}, {{1, 2}}},
      // No modifier changes what a notch does; with Alt, Qt turns a vertical turn horizontal.
      {{1, 1}, {-120}, {{1, 2}}, Qt::ControlModifier},
      {{1, 1}, {120}, {{1, 0}}, Qt::ShiftModifier},
      {{1, 1}, {-120}, {{1, 2}}, Qt::AltModifier, Qt::Horizontal},
      {{1, 1}, {120}, {{1, 0}}, Qt::AltModifier, Qt::Horizontal},
      {{1, 1}, {-120}, {{1, 2}}, Qt::AltModifier | Qt::ControlModifier, Qt::Horizontal},
      {{1, 1}, {120}, {{1, 0}}},
      {{1, 3}, {-120}, {}},  // nothing below the last row
      {{1, 0}, {120}, {}},   // nor above the first
      {{2, 0}, {-40, -40, -40}, {{2, 1}}},
      {{2, 0}, {-60, -50}, {}},
      {{2, 0}, {-15, -15, -15, -15, -15, -15, -15, -15}, {{2, 1}}},
      {{2, 0}, {-240}, {{2, 1}, {2, 2}}},
      {{2, 0}, {-360, -120}, {{2, 1}, {2, 2}, {2, 3}}},
      {{3, 3}, {120, 120, 120, 120}, {{3, 2}, {3, 1}, {3, 0}}},
      {{0, 2}, {-100, 40, -60}, {{0, 3}}},  // back and forth: -120 in all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.start << " first delta " << c.deltas.front() << " mods " << c.modifiers);
    form->Memo1->setFocus();  // a part notch left by the case before goes with the focus
    StartAt(c.start);
    for (const int delta : c.deltas) Wheel(delta, grid, c.axis, c.modifiers);
    EXPECT_EQ(clicks, c.clicks);
  }
}

TEST_F(GridInputTest, TheWheelGoesToTheGridOnlyWhileItHasTheFocus) {
  StartAt({1, 1});
  Wheel(-120, form->ListBox1);  // the pointer elsewhere: still the grid's
  EXPECT_EQ(clicks, (std::vector<Cell>{{1, 2}}));
  clicks.clear();

  Wheel(-120, grid, Qt::Horizontal);
  EXPECT_TRUE(clicks.empty());

  form->Memo1->setFocus();
  Wheel(-120);  // over the grid, but the memo has the focus
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(Current(), (Cell{1, 2}));

  // Another window is active: the grid, though its window's focus, has not the keyboard's, and
  // nothing routes the turn elsewhere: the grid itself must refuse it.
  grid->setFocus();
  QWidget other;
  other.show();
  other.activateWindow();
  QApplication::processEvents();
  ASSERT_FALSE(grid->hasFocus());
  Wheel(-120);
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(Current(), (Cell{1, 2}));
  form->activateWindow();
  QApplication::processEvents();
}

TEST_F(GridInputTest, KeysAndTheWheelPickAsClicksDo) {
  grid->OnClick = [this](TObject* sender) { form->Grid1Click(sender); };
  ClickCell(0, 0);  // 16, then 3, 2, 13 along the top row by keyboard
  for (int i = 0; i < 3; ++i) QTest::keyClick(grid, Qt::Key_Right);
  QTest::keyClick(grid, Qt::Key_Up);  // at the edge: not a pick
  ClickCell(3, 0);                    // 13, then 8, 12, 1 down the last column by wheel
  for (int i = 0; i < 3; ++i) Wheel(-120);
  Wheel(-120);  // at the bottom: not a pick
  EXPECT_EQ(EntriesOf(form->ListBox1), (std::vector<std::string>{" 2, 3,13,16", " 1, 8,12,13"}));
  EXPECT_EQ(bell.rings, 0);
  EXPECT_TRUE(time.clock.Pauses().empty());
}

}  // namespace
