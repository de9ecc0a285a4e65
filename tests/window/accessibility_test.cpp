#include <QAccessible>
#include <algorithm>
#include <functional>
#include <string_view>
#include <utility>

#include "rules/magic_square.h"
#include "rules/spoken.h"
#include "rules/texts.h"
#include "support/accessibility_events.h"
#include "support/form_fixture.h"
#include "support/recording_url_opener.h"
#include "support/walk_fixture.h"
#include "window/credit.h"

namespace {

class AccessibilityTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    grid = QAccessible::queryAccessibleInterface(form->Grid1);
    ASSERT_NE(grid, nullptr);
  }

  static QString PlaceText(QAccessibleInterface* cell) {
    return cell->text(QAccessible::Description);
  }

  QAccessibleInterface* grid = nullptr;
};

// No table to readers (they would read a whole row when the row changes), and each cell's place
// in words where Where Am I reads it.
TEST_F(AccessibilityTest, TheGridIsSixteenCellsNamedByValueAndPlacedInWords) {
  EXPECT_EQ(grid->role(), QAccessible::Table);
  EXPECT_EQ(grid->text(QAccessible::Name), "Magic square");
  EXPECT_EQ(grid->tableInterface(), nullptr);
  ASSERT_EQ(grid->childCount(), 16);
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    QAccessibleInterface* cell = grid->child(i);
    EXPECT_EQ(cell->role(), QAccessible::Cell);
    EXPECT_EQ(cell->text(QAccessible::Name), QString::number(rules::SquareValues[i]));
    EXPECT_EQ(cell->tableCellInterface(), nullptr);
    EXPECT_EQ(cell->parent(), grid);
    EXPECT_EQ(grid->indexOfChild(cell), i);
    const QString place = QStringLiteral("row %1, column %2").arg(i / 4 + 1).arg(i % 4 + 1);
    EXPECT_EQ(PlaceText(cell), place);
    EXPECT_EQ(cell->text(QAccessible::Help), "");  // Orca 48 says it at every move
  }
  EXPECT_EQ(grid->childAt(grid->child(5)->rect().center().x(), grid->child(5)->rect().center().y()),
            grid->child(5));
  EXPECT_EQ(grid->child(16), nullptr);
  EXPECT_EQ(grid->child(-1), nullptr);
}

// A cell's name tells whether it is picked.
TEST_F(AccessibilityTest, CellsAreNamedByTheirPicks) {
  ClickCells({0, 1});
  EXPECT_EQ(grid->child(0)->text(QAccessible::Name), "16, picked");
  EXPECT_EQ(grid->child(1)->text(QAccessible::Name), "3, picked");
  EXPECT_EQ(grid->child(2)->text(QAccessible::Name), "2");
  ClickCells({2, 3, 5});
  EXPECT_EQ(grid->child(0)->text(QAccessible::Name), "16");  // a new set began
  EXPECT_EQ(grid->child(5)->text(QAccessible::Name), "10, picked");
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
  EXPECT_EQ(name(form->Msglbl), "1 user solution found. Last: New solution: 2, 3, 13, 16");
  EXPECT_EQ(description(form->Msglbl), rules::HowToPlay);  // read by the status-bar command
  EXPECT_EQ(name(form->Label1), "");                       // a label keeps its own text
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

namespace {

using Told = std::vector<std::pair<std::string, long long>>;  // texts told, and when

int CellOf(int value) {
  const auto& values = rules::SquareValues;
  return static_cast<int>(std::find(values.begin(), values.end(), value) - values.begin());
}

// A shown main window that tells assistive technology, which listens from before the window
// was shown.
class TellingTest : public FormTest {
 protected:
  QAccessibleInterface* Cell(int index) const {
    return QAccessible::queryAccessibleInterface(form->Grid1)->child(index);
  }
  QAccessibleInterface* Interface(QWidget* widget) const {
    return QAccessible::queryAccessibleInterface(widget);
  }
  // A new window, shown and active: readers hear nothing of a window before it was active.
  void ShowNewForm() {
    form = std::make_unique<TForm1>();
    form->show();
    form->activateWindow();
    for (int pass = 0; pass < 3; ++pass) Application->ProcessMessages();
  }

  AccessibilityEvents told{time.clock};
};

// The ways of entering the grid: at start, by the Tab keys, and after a walk.
struct Entry {
  const char* how;
  std::function<void(TForm1&, VirtualClock&)> enter;  // once the window is shown
};

const Entry Entries[] = {
    {"at start", [](TForm1&, VirtualClock&) {}},
    {"by shift+Tab from the instructions",
     [](TForm1& form, VirtualClock&) {
       form.Memo1->setFocus();
       QTest::keyClick(form.Memo1, Qt::Key_Backtab);
     }},
    {"by Tab from the list",
     [](TForm1& form, VirtualClock&) {
       form.ListBox1->setFocus();
       QTest::keyClick(form.ListBox1, Qt::Key_Tab);  // the credit line is no tab stop
     }},
    {"after a walk, by shift+Tab from the button",
     [](TForm1& form, VirtualClock& clock) {
       RevealShowMe(form);
       Application->ProcessMessages();
       PauseScript script(clock);
       script.During(3, [&form] { PostClick(form.ShowBtn); });
       QTest::mouseClick(form.ShowBtn, Qt::LeftButton);  // which takes the focus
       QTest::keyClick(form.ShowBtn, Qt::Key_Backtab);
     }},
};

// Readers speak what they are told has the focus last: told of the grid after its cell, they
// speak the grid as a whole and never the cell.
TEST_F(TellingTest, EnteringTheGridTellsItsCurrentCellAfterTheGridItself) {
  for (const Entry& entry : Entries) {
    SCOPED_TRACE(entry.how);
    const std::size_t mark = told.events.size();
    form = std::make_unique<TForm1>();
    form->show();
    Application->ProcessMessages();
    entry.enter(*form, time.clock);
    Application->ProcessMessages();
    ASSERT_TRUE(form->Grid1->hasFocus());

    std::vector<ToldEvent> focus;
    for (const ToldEvent& event : told.Since(mark)) {
      if (event.type == QAccessible::Focus) focus.push_back(event);
    }
    ASSERT_GE(focus.size(), 2U);
    const int current = form->Grid1->Row() * 4 + form->Grid1->Col();
    EXPECT_EQ(focus.back().object, form->Grid1);
    EXPECT_EQ(focus.back().child, current);
    EXPECT_EQ(focus.back().role, QAccessible::Cell);
    EXPECT_EQ(focus.back().name, form->Grid1->Cells(form->Grid1->Col(), form->Grid1->Row()));
    const ToldEvent& grid = focus[focus.size() - 2];
    EXPECT_EQ(grid.object, form->Grid1);
    EXPECT_EQ(grid.child, -1);
  }
}

struct Move {
  Qt::Key key;
  int value;               // of the cell moved to
  std::string_view state;  // what the cell is said to be then
  bool endsSet;            // the pick ends a set, whose result follows
};

// Each move picks the cell it moves to: told first, by its value and its state, and told renamed
// before it is told focused, so that readers keeping names read it afresh (Orca speaks no rename
// of a cell it is not on); so are the cells renamed away from the focus. The cell's place follows
// its name at every move, save on the pick that ends a set, whose result should be heard at once.
TEST_F(TellingTest, AMoveTellsTheCellFirstByItsValueAndState) {
  form->Grid1->setFocus();
  Application->ProcessMessages();
  const Move moves[] = {{Qt::Key_Right, 3, rules::PickedState, false},
                        {Qt::Key_Left, 16, rules::PickedState, false},
                        {Qt::Key_Right, 3, rules::RefusedPickState, false},
                        {Qt::Key_End, 13, rules::PickedState, false},
                        {Qt::Key_Left, 2, rules::PickedState, true},  // a solution
                        {Qt::Key_Down, 11, rules::PickedState, false}};
  for (const Move& move : moves) {
    SCOPED_TRACE(move.value);
    const std::size_t mark = told.events.size();
    QTest::keyClick(form->Grid1, move.key);
    Application->ProcessMessages();

    const std::vector<ToldEvent> events = told.Since(mark);
    const auto first = std::find_if(events.begin(), events.end(), [](const ToldEvent& event) {
      return event.type == QAccessible::Focus || AccessibilityEvents::Speaks(event);
    });
    ASSERT_NE(first, events.end());
    EXPECT_EQ(first->type, QAccessible::Focus);
    EXPECT_EQ(first->object, form->Grid1);
    const int cell = CellOf(move.value);
    EXPECT_EQ(first->child, cell);
    EXPECT_EQ(Cell(cell)->text(QAccessible::Name).toStdString(),
              std::to_string(move.value) + ", " + std::string(move.state));
    EXPECT_EQ(Cell(cell)->text(QAccessible::Description).isEmpty(), move.endsSet);
    for (auto event = first; event != events.end(); ++event) {
      EXPECT_FALSE(event->type == QAccessible::NameChanged && event->object == form->Grid1 &&
                   event->child == cell);
    }
  }
  EXPECT_EQ(bell.rings, 1);  // the refusal still beeps
  // Each cell moved to was renamed; so was the refused 3 when the focus left it, and the first
  // set's cells when the second began.
  std::vector<int> renamed;
  for (const ToldEvent& event : told.events) {
    if (event.type == QAccessible::NameChanged && event.object == form->Grid1)
      renamed.push_back(event.child);
  }
  // (-1: the grid itself, named by its layout)
  renamed.erase(std::remove(renamed.begin(), renamed.end(), -1), renamed.end());
  EXPECT_EQ(renamed,
            (std::vector<int>{CellOf(3), CellOf(16), CellOf(3), CellOf(3), CellOf(13), CellOf(2),
                              CellOf(16), CellOf(3), CellOf(2), CellOf(13), CellOf(11)}));
}

struct Message {
  const char* what;
  std::vector<std::array<int, 4>> sets;  // picked one after another, by cell
  Told told;                             // after the last set's last pick, from its time
};

// The values of the cells, in ascending order, as readers are told them: "2, 3, 13, 16".
std::string ValuesSpoken(const std::array<int, 4>& cells) {
  std::array<int, 4> values{};
  for (std::size_t i = 0; i < 4; ++i) values[i] = rules::SquareValues[cells[i]];
  std::sort(values.begin(), values.end());
  std::string spoken;
  for (const int value : values) spoken += (spoken.empty() ? "" : ", ") + std::to_string(value);
  return spoken;
}

// Each set's result is told once, when shown: a timed message before the window sleeps, a new
// solution by its set and the count; the count put back after a timed message is no news.
TEST_F(TellingTest, EachResultIsToldOnceWhenShown) {
  const std::string sorry = rules::SorryText(16, 3, 2, 5, 26);
  const std::string again = rules::AlreadyFoundText(" 2, 3,13,16");
  const std::array<int, 4> first = {0, 1, 2, 3};
  const Message messages[] = {
      {"a wrong total", {{0, 1, 2, 4}}, {{sorry, 0}}},
      {"the first solution", {first}, {{"New solution: 2, 3, 13, 16. 1 user solution found.", 0}}},
      {"a second solution",
       {first, solutions::CellSets()[1]},
       {{"New solution: " + ValuesSpoken(solutions::CellSets()[1]) + ". 2 user solutions.", 0}}},
      {"a solution found before", {first, {3, 2, 1, 0}}, {{again, 0}}},
      {"a wrong total after a solution", {first, {0, 1, 2, 4}}, {{sorry, 0}}},
  };
  for (const Message& message : messages) {
    SCOPED_TRACE(message.what);
    ShowNewForm();
    for (std::size_t s = 0; s + 1 < message.sets.size(); ++s) {
      for (const int cell : message.sets[s]) ClickCell(cell % 4, cell / 4);
    }
    const auto& last = message.sets.back();
    for (int i = 0; i < 3; ++i) ClickCell(last[i] % 4, last[i] / 4);
    const std::size_t mark = told.events.size();
    const long long at = time.clock.Now();
    ClickCell(last[3] % 4, last[3] / 4);
    Application->ProcessMessages();
    EXPECT_EQ(told.SpokenSince(mark, at), message.told);
  }
}

// Readers hear how to play once, when the window first shows, after the cell the grid starts
// on.
TEST_F(TellingTest, HowToPlayIsToldOnceAfterTheFirstCell) {
  const std::size_t mark = told.events.size();
  ShowNewForm();
  const std::vector<ToldEvent> events = told.Since(mark);
  std::vector<std::string> spoken;
  std::ptrdiff_t cellAt = -1, rulesAt = -1;
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (events[i].type == QAccessible::Focus && events[i].child >= 0) cellAt = i;
    if (AccessibilityEvents::Speaks(events[i])) {
      spoken.push_back(events[i].name);
      rulesAt = i;
    }
  }
  EXPECT_EQ(spoken, std::vector<std::string>{std::string(rules::HowToPlay)});
  EXPECT_GE(cellAt, 0);
  EXPECT_GT(rulesAt, cellAt);
}

// The title command speaks the frame's name, the status-bar command the status bar's; the
// notifications are the frame's, and no part of the status bar.
TEST_F(TellingTest, TheWindowIsAFrameNamedByItsCaptionAndTheMessageItsStatusBar) {
  ClickCells({0, 1, 2, 3});
  QAccessibleInterface* frame = Interface(form.get());
  EXPECT_EQ(frame->role(), QAccessible::Window);
  EXPECT_EQ(frame->text(QAccessible::Name), "Velmor's Magic Square");
  QAccessibleInterface* status = Interface(form->Msglbl);
  EXPECT_EQ(status->role(), QAccessible::StatusBar);
  EXPECT_EQ(status->text(QAccessible::Name),
            "1 user solution found. Last: New solution: 2, 3, 13, 16");
  ClickCells({0, 1, 2, 4});  // a wrong total, then the start of a set
  ClickCells({5});
  EXPECT_EQ(status->text(QAccessible::Name),
            "1 user solution found. Last: Sorry, 16+ 3+ 2+ 5 = 26. Picked so far: 10, total 10");
  EXPECT_EQ(status->childCount(), 0);
  EXPECT_EQ(status->parent()->parent()->parent()->parent(), frame);  // client area, scroller
  EXPECT_EQ(Interface(form->Label1)->role(), QAccessible::StaticText);
  EXPECT_TRUE(Interface(form->Label1)->state().readOnly);
  EXPECT_TRUE(status->state().readOnly);

  int notifications = 0;
  for (int i = 0; i < frame->childCount(); ++i) {
    QAccessibleInterface* child = frame->child(i);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->parent(), frame);
    EXPECT_EQ(frame->indexOfChild(child), i);
    if (child->role() == QAccessible::Notification) ++notifications;
  }
  EXPECT_EQ(frame->child(frame->childCount()), nullptr);
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
  EXPECT_EQ(notifications, 2);  // the window's news and the button's caption
#else
  EXPECT_EQ(notifications, 0);  // Qt 6.8 announces instead
#endif
}

// "Show me" tells readers its new caption, and only a new one.
TEST_F(TellingTest, AButtonTellsACaptionOnlyWhenItChanges) {
  auto spoken = [this](std::size_t mark) {
    std::vector<std::string> names;
    for (const ToldEvent& event : told.Since(mark)) {
      if (AccessibilityEvents::Speaks(event)) names.push_back(event.name);
    }
    return names;
  };
  form->ShowBtn->SetVisible(true);
  for (int pass = 0; pass < 3; ++pass) Application->ProcessMessages();  // how to play, told
  std::size_t mark = told.events.size();
  form->ShowBtn->SetCaption("Show me");
  Application->ProcessMessages();
  EXPECT_EQ(spoken(mark), std::vector<std::string>{});
  mark = told.events.size();
  form->ShowBtn->SetCaption("Stop");
  Application->ProcessMessages();
  EXPECT_EQ(spoken(mark), std::vector<std::string>{"Stop"});
}

// Qt's lists print one known warning whenever a reader asks of their scroll bar's container;
// that one alone is dropped.
TEST_F(AccessibilityTest, OnlyTheKnownWarningOfQtsListsIsDropped) {
  testing::internal::CaptureStderr();
  qWarning("%s",
           R"(WARNING QAccessibleTable::indexOfChild Fix my children... QAccessible::Client "")");
  qWarning("another warning");
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(printed.find("Fix my children"), std::string::npos) << printed;
  EXPECT_NE(printed.find("another warning"), std::string::npos) << printed;
}

// Entering a list tells its current entry after the list itself, a list of one entry too,
// where no key would move to it.
TEST_F(TellingTest, EnteringAListTellsItsCurrentEntry) {
  ShowNewForm();
  for (const int cell : solutions::CellSets()[0]) ClickCell(cell % 4, cell / 4);
  form->Memo1->setFocus();
  Application->ProcessMessages();
  const std::size_t mark = told.events.size();
  QTest::keyClick(form->Memo1, Qt::Key_Tab);
  for (int pass = 0; pass < 2; ++pass) Application->ProcessMessages();
  ASSERT_TRUE(form->ListBox1->hasFocus());
  std::vector<int> focused;
  for (const ToldEvent& event : told.Since(mark)) {
    if (event.type == QAccessible::Focus && event.object == form->ListBox1)
      focused.push_back(event.child);
  }
  ASSERT_FALSE(focused.empty());
  EXPECT_EQ(focused.back(), 0);
}

// The credit line is a link to readers, saying where it leads; their press opens it as a click
// does, once the program is free to.
TEST_F(TellingTest, TheCreditLineIsALinkReadersCanPress) {
  RecordingUrlOpener opener;
  QAccessibleInterface* link = Interface(form->StaticText1);
  EXPECT_EQ(link->role(), QAccessible::Link);
  EXPECT_EQ(link->text(QAccessible::Name).toStdString(), form->StaticText1->Caption());
  EXPECT_TRUE(link->text(QAccessible::Description).contains(CreditAddress.data()));
  ASSERT_NE(link->actionInterface(), nullptr);
  EXPECT_EQ(link->actionInterface()->actionNames(),
            QStringList{QAccessibleActionInterface::pressAction()});
  link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_TRUE(opener.opened.empty());  // not from inside the reader's call
  Application->ProcessMessages();
  EXPECT_EQ(opener.opened, std::vector<std::string>{std::string(CreditAddress)});
}

struct ListCase {
  const char* what;
  std::function<void(TForm1&)> act;
  TListBox* TForm1::* list;
  bool focused;  // whether the list has the keyboard focus, and so may tell it has
};

// A list's new current entry is told as focused only where the keyboard is.
TEST_F(TellingTest, AListTellsOfItsCurrentEntryOnlyWithTheKeyboardFocus) {
  auto solve = [](TForm1& form, int s) {
    for (const int cell : solutions::CellSets()[s]) ::ClickCell(*form.Grid1, cell % 4, cell / 4);
  };
  const ListCase cases[] = {
      {"a solution listed", [&](TForm1& form) { solve(form, 0); }, &TForm1::ListBox1, false},
      {"a find of the walk",
       [](TForm1& form) {
         RevealShowMe(form);
         Application->ProcessMessages();
         PostClick(form.ShowBtn);  // stops the walk at its second find
         QTest::mouseClick(form.ShowBtn, Qt::LeftButton);
       },
       &TForm1::ListBox2, false},
      {"an entry chosen in the focused list",
       [&](TForm1& form) {
         solve(form, 0);
         solve(form, 1);
         form.ListBox1->setFocus();
         QTest::keyClick(form.ListBox1, Qt::Key_Up);
       },
       &TForm1::ListBox1, true},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.what);
    form = std::make_unique<TForm1>();
    form->show();
    Application->ProcessMessages();
    const std::size_t mark = told.events.size();
    c.act(*form);
    Application->ProcessMessages();
    TListBox* list = (*form).*c.list;
    int focusEvents = 0;
    for (const ToldEvent& event : told.Since(mark)) {
      if (event.type == QAccessible::Focus && event.object == list) ++focusEvents;
    }
    EXPECT_EQ(focusEvents > 0, c.focused);
    EXPECT_EQ(list->hasFocus(), c.focused);
  }
}

}  // namespace

namespace {

class TellingWalkTest : public WalkTest {
 protected:
  void SetUp() override {
    WalkTest::SetUp();
    form->activateWindow();  // how to play is told then, before the walks
    for (int pass = 0; pass < 3; ++pass) Application->ProcessMessages();
  }

  AccessibilityEvents told{time.clock};
};

// Readers keep up with the walk: told its start, one find in WalkNewsEvery (number and set, as
// it appears), and its end or its stop; the button's caption as it changes.
TEST_F(TellingWalkTest, TheWalkIsToldInStepWithTheScreen) {
  struct Walk {
    const char* what;
    int stopDuringPause;  // 0: none
    int finds;
    long long ends;  // when it tells "Show me" again
  };
  const Walk walks[] = {{"stopped", 12, 13, 12 * rules::WalkPauseMs},
                        {"to its end", 0, solutions::Count, solutions::Count * rules::WalkPauseMs}};
  for (const Walk& walk : walks) {
    SCOPED_TRACE(walk.what);
    if (walk.stopDuringPause != 0)
      DuringPause(walk.stopDuringPause, [this] { PostShowBtnClick(); });
    Told expected{{std::string(rules::StopCaption), 0}, {rules::WalkStartNews(), 0}};
    for (int find = rules::WalkNewsEvery; find <= walk.finds; find += rules::WalkNewsEvery) {
      const solutions::CellSet& cells = solutions::CellSets()[find - 1];
      std::string values;
      for (const int cell : cells)
        values += (values.empty() ? "" : ", ") + std::to_string(rules::SquareValues[cell]);
      expected.emplace_back(rules::FindNumberText(find) + ": " + values,
                            (find - 1) * rules::WalkPauseMs);
    }
    expected.emplace_back(std::string(rules::ShowMeCaption), walk.ends);
    expected.emplace_back(
        walk.stopDuringPause != 0 ? rules::WalkStoppedNews(walk.finds) : rules::WalkEndNews(),
        walk.ends);
    const std::size_t mark = told.events.size();
    const long long start = time.clock.Now();
    ClickShowBtn();

    EXPECT_EQ(told.SpokenSince(mark, start), expected);
  }
}

}  // namespace
