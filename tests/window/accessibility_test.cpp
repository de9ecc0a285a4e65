#include <QAccessible>

#include "rules/magic_square.h"
#include "support/form_fixture.h"

namespace {

class AccessibilityTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    grid = QAccessible::queryAccessibleInterface(form->Grid1);
    ASSERT_NE(grid, nullptr);
    table = grid->tableInterface();
    ASSERT_NE(table, nullptr);
  }

  std::vector<int> SelectedCells() const {
    std::vector<int> selected;
    for (int i = 0; i < grid->childCount(); ++i) {
      if (grid->child(i)->state().selected) selected.push_back(i);
    }
    return selected;
  }

  QAccessibleInterface* grid = nullptr;
  QAccessibleTableInterface* table = nullptr;
};

TEST_F(AccessibilityTest, TheGridIsATableOfSixteenNumberedCells) {
  EXPECT_EQ(grid->role(), QAccessible::Table);
  EXPECT_EQ(grid->text(QAccessible::Name), "Magic square");
  EXPECT_EQ(table->rowCount(), 4);
  EXPECT_EQ(table->columnCount(), 4);
  ASSERT_EQ(grid->childCount(), 16);
  for (int i = 0; i < 16; ++i) {
    QAccessibleInterface* cell = grid->child(i);
    EXPECT_EQ(cell->role(), QAccessible::Cell);
    EXPECT_EQ(cell->text(QAccessible::Name).toInt(), rules::SquareValues[i]);
    EXPECT_EQ(cell->parent(), grid);
    EXPECT_EQ(grid->indexOfChild(cell), i);
    EXPECT_EQ(cell->tableCellInterface()->rowIndex(), i / 4);
    EXPECT_EQ(cell->tableCellInterface()->columnIndex(), i % 4);
  }
  EXPECT_EQ(table->cellAt(2, 1)->text(QAccessible::Name), "6");
  EXPECT_EQ(grid->childAt(grid->child(5)->rect().center().x(), grid->child(5)->rect().center().y()),
            grid->child(5));
}

TEST_F(AccessibilityTest, PickedCellsAreSelected) {
  EXPECT_TRUE(SelectedCells().empty());
  ClickCells({0, 1, 2});
  EXPECT_EQ(SelectedCells(), (std::vector<int>{0, 1, 2}));
  ClickCells({3});
  EXPECT_EQ(SelectedCells(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(table->selectedCellCount(), 4);
  ClickCells({5});
  EXPECT_EQ(SelectedCells(), (std::vector<int>{5}));
}

TEST_F(AccessibilityTest, TheFocusFollowsTheCurrentCell) {
  form->Grid1->OnClick = nullptr;  // moves without picks
  form->Grid1->setFocus();
  EXPECT_EQ(grid->focusChild(), grid->child(0));
  EXPECT_TRUE(grid->child(0)->state().focused);

  QTest::keyClick(form->Grid1, Qt::Key_Right);
  EXPECT_EQ(grid->focusChild(), grid->child(1));
  QTest::keyClick(form->Grid1, Qt::Key_Down);
  EXPECT_EQ(grid->focusChild(), grid->child(5));
  EXPECT_TRUE(grid->child(5)->state().focused);
  EXPECT_FALSE(grid->child(0)->state().focused);

  form->Memo1->setFocus();
  EXPECT_EQ(grid->focusChild(), nullptr);
  EXPECT_FALSE(grid->child(5)->state().focused);
}

TEST_F(AccessibilityTest, EveryControlHasANameAPersonUnderstands) {
  ClickCells({0, 1, 2, 3});
  auto name = [](QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name).toStdString();
  };
  auto description = [](QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget)
        ->text(QAccessible::Description)
        .toStdString();
  };
  EXPECT_EQ(name(form->ListBox1), "Solutions found");
  EXPECT_EQ(name(form->ListBox2), "All solutions");
  EXPECT_EQ(name(form->Msglbl), "1 user solution found");  // a label keeps its own text
  EXPECT_EQ(description(form->Msglbl), "Message");
  EXPECT_FALSE(description(form->Label1).empty());
  EXPECT_EQ(name(form->ShowBtn), "Show me");
  EXPECT_EQ(name(form->Memo1), "Instructions");
  EXPECT_EQ(name(form->StaticText1), form->StaticText1->Caption());

  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(form->ListBox1);
  ASSERT_EQ(list->childCount(), 1);
  EXPECT_EQ(list->child(0)->text(QAccessible::Name), " 2, 3,13,16");
  QAccessibleInterface* memo = QAccessible::queryAccessibleInterface(form->Memo1);
  ASSERT_NE(memo->textInterface(), nullptr);
  const QString text = memo->textInterface()->text(0, memo->textInterface()->characterCount());
  EXPECT_TRUE(text.contains("There are 86 different")) << text.toStdString();
}

}  // namespace
