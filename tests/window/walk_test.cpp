#include <QAbstractItemModel>
#include <QApplication>
#include <QKeyEvent>

#include "rules/texts.h"
#include "support/paint_recorder.h"
#include "support/walk_fixture.h"

namespace {

using Texts = std::vector<std::string>;

const Texts& AllFinds() { return solutions::WalkEntries(); }

class WalkBehaviour : public WalkTest {
 protected:
  // The walk's state at the start of each of its pauses.
  struct AtPause {
    long long time;
    int ms;
    std::string label1;
    int listed;
    std::array<std::string, 4> pickText;
    int paintsSinceLast;
    std::array<std::string, 4> lastPainted;  // the pick set the grid was last painted with
  };

  void RecordPauses() {
    counter = std::make_unique<PaintCounter>(*form->Grid1);
    form->Grid1->OnDrawCell = [this, draw = form->Grid1->OnDrawCell](TObject* sender, int col,
                                                                     int row, TRect rect,
                                                                     TGridDrawState state) {
      lastPainted = TForm1Inspector::PickText(*form);
      draw(sender, col, row, rect, state);
    };
    auto next = time.clock.onSleep;
    time.clock.onSleep = [this, next](int ms) {
      pauses.push_back({time.clock.Now(), ms, form->Label1->Caption(),
                        form->ListBox2->Items().Count(), TForm1Inspector::PickText(*form),
                        counter->paints - paintsSeen, lastPainted});
      paintsSeen = counter->paints;
      next(ms);
    };
  }

  // What ListBox2 and Label1 held when the list was last emptied.
  void RecordClears() {
    clearWatch = QObject::connect(
        form->ListBox2->model(), &QAbstractItemModel::modelAboutToBeReset,
        [this] { clears.push_back({form->Label1->Caption(), form->ListBox2->Items().Count()}); });
  }

  std::array<std::string, 4> CellTexts(int find) const {
    const auto& set = solutions::CellSets()[find];
    std::array<std::string, 4> texts;
    for (int i = 0; i < 4; ++i) texts[i] = std::to_string(rules::SquareValues[set[i]]);
    return texts;
  }

  // Picks the 21st solution and tells whether it was listed.
  bool PicksWork() {
    const int before = form->ListBox1->Items().Count();
    const solutions::CellSet& next = solutions::CellSets()[20];
    for (const int cell : next) {
      ClickCell(rules::CellColumn(cell), rules::CellRow(cell));
    }
    return form->ListBox1->Items().Count() == before + 1;
  }

  struct Clear {
    std::string label1;
    int listed;
  };

  void TearDown() override {
    QObject::disconnect(clearWatch);  // the list empties itself once more as it goes
    WalkTest::TearDown();
  }

  QMetaObject::Connection clearWatch;
  std::unique_ptr<PaintCounter> counter;
  int paintsSeen = 0;
  std::array<std::string, 4> lastPainted;
  std::vector<AtPause> pauses;
  std::vector<Clear> clears;
};

TEST_F(WalkBehaviour, AFullWalkShowsListsAndNumbersEverySolutionOneSecondApart) {
  const Texts solutions = EntriesOf(form->ListBox1);
  const std::string count = form->Msglbl->Caption();
  EXPECT_FALSE(form->ListBox2->Visible());
  RecordPauses();
  const long long start = time.clock.Now();

  ClickShowBtn();

  const Texts finds = EntriesOf(form->ListBox2);
  ASSERT_EQ(finds.size(), 86U);
  EXPECT_EQ(Texts(finds.begin(), finds.begin() + 4),
            (Texts{"16, 3, 2,13", "16, 3, 5,10", "16, 3,11, 4", "16, 3, 8, 7"}));
  EXPECT_EQ(finds.back(), " 4,15,14, 1");
  EXPECT_EQ(finds, AllFinds());
  ASSERT_EQ(pauses.size(), 86U);
  for (int k = 0; k < 86; ++k) {
    SCOPED_TRACE(k + 1);
    EXPECT_EQ(pauses[k].time, start + 1000LL * k);
    EXPECT_EQ(pauses[k].ms, 1000);
    EXPECT_EQ(pauses[k].label1, "#" + std::to_string(k + 1));
    EXPECT_EQ(pauses[k].listed, k + 1);
    EXPECT_EQ(pauses[k].pickText, CellTexts(k));
    EXPECT_GE(pauses[k].paintsSinceLast, 1);  // the find was on screen during its pause
    EXPECT_EQ(pauses[k].lastPainted, CellTexts(k));
  }
  EXPECT_EQ(form->ShowBtn->Caption(), "Show me");
  EXPECT_EQ(form->Label1->Caption(), "#86");
  EXPECT_TRUE(form->ListBox2->Visible());
  EXPECT_EQ(form->ListBox2->ItemIndex(), 85);
  EXPECT_EQ(EntriesOf(form->ListBox1), solutions);
  EXPECT_EQ(form->Msglbl->Caption(), count);
  EXPECT_EQ(TForm1Inspector::PickText(*form), (std::array<std::string, 4>{}));

  // The end asks for no repaint: the last find stays on screen until the grid is next painted.
  const int paints = counter->paints;
  Application->ProcessMessages();
  EXPECT_EQ(counter->paints, paints);
  EXPECT_TRUE(PicksWork());
  EXPECT_EQ(EntriesOf(form->ListBox2).size(), 86U);
  EXPECT_EQ(form->Label1->Caption(), "#86");
}

TEST_F(WalkBehaviour, StopDuringAPauseIsHandledAtTheNextFind) {
  RecordPauses();
  RecordClears();
  DuringPause(5, [this] { PostShowBtnClick(); });

  ClickShowBtn();

  // Find 6 was still numbered and listed before the stop emptied the list.
  ASSERT_EQ(clears.size(), 2U);  // the start, then the stop
  EXPECT_EQ(clears[1].label1, "#6");
  EXPECT_EQ(clears[1].listed, 6);
  EXPECT_EQ(pauses.size(), 5U);
  EXPECT_EQ(form->ListBox2->Items().Count(), 0);
  EXPECT_TRUE(form->ListBox2->Visible());
  EXPECT_EQ(form->Label1->Caption(), "");
  EXPECT_EQ(form->ShowBtn->Caption(), "Show me");
  EXPECT_EQ(form->Tag(), 1);
  EXPECT_EQ(TForm1Inspector::PickText(*form), (std::array<std::string, 4>{}));
  EXPECT_EQ(TForm1Inspector::PickCount(*form), 0);
  // Find 6's repaint came after the Stop, queued before it, was handled: no cell is left marked.
  EXPECT_EQ(lastPainted, (std::array<std::string, 4>{}));
  EXPECT_TRUE(PicksWork());
}

TEST_F(WalkBehaviour, GridClicksDuringAWalkNeitherPickNorBeep) {
  ClickCells({12, 13});  // an open set, abandoned by the click on "Show me"
  ASSERT_EQ(TForm1Inspector::PickCount(*form), 2);
  int pickCountInWalk = -1;
  DuringPause(1, [&] { pickCountInWalk = TForm1Inspector::PickCount(*form); });
  // A solution not yet found, a repeated cell, and a wrong total: none of it may count.
  const auto fresh = solutions::CellSets()[20];
  DuringPause(3, [this, fresh] {
    for (const int cell : fresh) PostCellClick(cell);
    for (const int cell : {5, 5, 6, 7, 8}) PostCellClick(cell);
  });
  DuringPause(4, [this] { PostShowBtnClick(); });

  ClickShowBtn();

  EXPECT_EQ(pickCountInWalk, 0);
  EXPECT_EQ(bell.rings, 0);
  EXPECT_EQ(form->ListBox1->Items().Count(), 20);
  EXPECT_EQ(form->Msglbl->Caption(), "20 user solutions");
  EXPECT_EQ(script.sleeps, 4);  // the walk's pauses only: no timed message
  EXPECT_EQ(TForm1Inspector::PickCount(*form), 0);
  ClickCells({15});  // the next pick starts a new set
  EXPECT_EQ(TForm1Inspector::PickCount(*form), 1);
  EXPECT_EQ(TForm1Inspector::PickText(*form), (std::array<std::string, 4>{"1", "", "", ""}));
}

TEST_F(WalkBehaviour, StopThenShowMeInOneHandlingStartsANestedWalkThatRunsToItsEnd) {
  RecordPauses();
  DuringPause(10, [this] {
    PostShowBtnClick();
    PostShowBtnClick();
  });
  // After the nested walk has ended, the outer one goes on with the button reading "Show me"
  // and picks accepted.
  DuringPause(10 + 86 + 2, [this] {
    EXPECT_EQ(form->ShowBtn->Caption(), "Show me");
    PostCellClick(5);
  });

  ClickShowBtn();

  ASSERT_EQ(pauses.size(), 10U + 86U + 76U);
  std::vector<int> offScreen;  // nested finds not on screen during their pause
  for (int k = 0; k < 86; ++k) {
    const AtPause& pause = pauses[10 + k];
    if (pause.paintsSinceLast == 0 || pause.lastPainted != CellTexts(k)) offScreen.push_back(k + 1);
  }
  EXPECT_EQ(offScreen, std::vector<int>{});
  EXPECT_EQ(pauses[10].label1, "#1");   // the nested walk's first find
  EXPECT_EQ(pauses[95].label1, "#86");  // and its last
  EXPECT_EQ(pauses[96].label1, "#86");  // the outer walk pauses after its find 11
  EXPECT_EQ(pauses[97].label1, "#12");  // and carries on with its own numbers
  EXPECT_EQ(form->ListBox2->Items().Count(), 86 + 75);
  EXPECT_EQ(form->ListBox2->Items()[86], AllFinds()[11]);
  EXPECT_EQ(form->Label1->Caption(), "#86");
  EXPECT_EQ(form->ShowBtn->Caption(), "Show me");
  EXPECT_EQ(form->ListBox1->Items().Count(), 20);
  EXPECT_EQ(TForm1Inspector::PickCount(*form), 1);  // the pick made during the outer walk
}

TEST_F(WalkBehaviour, StoppingTheNestedWalkEndsBoth) {
  RecordPauses();
  DuringPause(10, [this] {
    PostShowBtnClick();
    PostShowBtnClick();
  });
  DuringPause(13, [this] { PostShowBtnClick(); });

  ClickShowBtn();

  EXPECT_EQ(pauses.size(), 13U);
  EXPECT_EQ(form->ListBox2->Items().Count(), 0);
  EXPECT_EQ(form->Label1->Caption(), "");
  EXPECT_EQ(form->ShowBtn->Caption(), "Show me");
  EXPECT_TRUE(PicksWork());
}

TEST_F(WalkBehaviour, WalksNestUpToTheBoundAndAClickBeyondItChangesNothing) {
  RecordPauses();
  // Walks on the stack: every handling of a click that reads "Show me" as it comes.
  int running = 0;
  form->ShowBtn->OnClick = [this, &running, click = form->ShowBtn->OnClick](TObject* sender) {
    const bool showMe = form->ShowBtn->Caption() == "Show me";
    running += showMe ? 1 : 0;
    click(sender);
    running -= showMe ? 1 : 0;
  };
  constexpr int Bound = TForm1::MostWalksAtOnce;
  // Walks that have ended count no more: first Bound walks one after another, each stopped at
  // its first pause.
  for (int walk = 0; walk < Bound; ++walk) {
    DuringPause(1, [this] { PostShowBtnClick(); });
    ClickShowBtn();
  }
  ASSERT_EQ(pauses.size(), static_cast<std::size_t>(Bound));
  // Stop and Show me, Bound - 1 times over: each pair nests one more walk, all in one handling.
  DuringPause(1, [this] {
    for (int i = 0; i < 2 * (Bound - 1); ++i) PostShowBtnClick();
  });
  int runningInLastPause = 0;
  DuringPause(2, [this, &running, &runningInLastPause] {
    runningInLastPause = running;
    PostShowBtnClick();  // Stop
    PostCellClick(5);    // a pick, as after any Stop
    PostShowBtnClick();  // one walk more than the bound
  });
  // Ends a walk that should not have started.
  DuringPause(3, [this] { PostShowBtnClick(); });

  ClickShowBtn();

  EXPECT_EQ(runningInLastPause, Bound);
  ASSERT_GE(pauses.size(), Bound + 2U);
  EXPECT_EQ(pauses[Bound + 1].label1, "#1");  // the innermost walk's first find
  EXPECT_EQ(pauses.size(), Bound + 2U);       // and the walks all ended at the Stop
  EXPECT_EQ(form->ShowBtn->Caption(), "Show me");
  EXPECT_EQ(form->Tag(), 1);
  EXPECT_EQ(form->ListBox2->Items().Count(), 0);
  EXPECT_TRUE(form->ListBox2->Visible());
  EXPECT_EQ(form->Label1->Caption(), "");
  // The refused click leaves the pick made before it.
  EXPECT_EQ(TForm1Inspector::PickCount(*form), 1);
  EXPECT_EQ(TForm1Inspector::PickText(*form), (std::array<std::string, 4>{"10", "", "", ""}));
}

TEST_F(WalkBehaviour, AGridClickHandledAfterAStopIsAPick) {
  RecordPauses();
  DuringPause(7, [this] {
    PostShowBtnClick();
    PostCellClick(5);
  });

  ClickShowBtn();

  EXPECT_EQ(pauses.size(), 7U);
  EXPECT_EQ(TForm1Inspector::PickCount(*form), 1);
  EXPECT_EQ(TForm1Inspector::PickText(*form), (std::array<std::string, 4>{"10", "", "", ""}));
  EXPECT_EQ(lastPainted, (std::array<std::string, 4>{"10", "", "", ""}));
  EXPECT_EQ(bell.rings, 0);
}

TEST_F(WalkBehaviour, ReturnAndEnterPressTheFocusedButtonWhateverItsCaption) {
  RecordPauses();
  form->ShowBtn->setFocus();
  DuringPause(3, [this] { PostKey(Qt::Key_Enter, Qt::KeypadModifier); });  // "Stop"

  QTest::keyClick(form->ShowBtn, Qt::Key_Return);  // "Show me"

  EXPECT_EQ(pauses.size(), 3U);
  EXPECT_EQ(form->ShowBtn->Caption(), "Show me");
  EXPECT_EQ(form->ListBox2->Items().Count(), 0);
}

TEST_F(WalkBehaviour, AKeyHeldDownPressesTheButtonOnce) {
  int clicks = 0;
  form->ShowBtn->OnClick = [&clicks](TObject*) { ++clicks; };
  form->ShowBtn->setFocus();
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int repeats;  // auto-repeated presses after the first
    int clicks;
  };
  const Case cases[] = {
      {Qt::Key_Return, Qt::NoModifier, 0, 1}, {Qt::Key_Enter, Qt::KeypadModifier, 0, 1},
      {Qt::Key_Return, Qt::NoModifier, 5, 1}, {Qt::Key_Enter, Qt::KeypadModifier, 5, 1},
      {Qt::Key_Space, Qt::NoModifier, 5, 1},  {Qt::Key_Return, Qt::ControlModifier, 0, 0},
      {Qt::Key_A, Qt::NoModifier, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.key << " repeats " << c.repeats);
    clicks = 0;
    QTest::keyPress(form->ShowBtn, c.key, c.modifiers);
    for (int i = 0; i < c.repeats; ++i) {
      QKeyEvent repeat(QEvent::KeyPress, c.key, c.modifiers, QString(), true);
      QApplication::sendEvent(form->ShowBtn, &repeat);
    }
    QTest::keyRelease(form->ShowBtn, c.key, c.modifiers);
    EXPECT_EQ(clicks, c.clicks);
  }
}

TEST_F(WalkBehaviour, AClickHandledAfterTheWalkEndedStartsANewWalk) {
  RecordPauses();
  DuringPause(86, [this] { PostShowBtnClick(); });  // during the last pause

  ClickShowBtn();
  EXPECT_EQ(pauses.size(), 86U);
  EXPECT_EQ(form->ShowBtn->Caption(), "Show me");

  // The queued click is handled once the first walk has returned: a second walk.
  DuringPause(2, [this] { PostShowBtnClick(); });
  Application->ProcessMessages();
  EXPECT_EQ(pauses.size(), 86U + 2U);
  EXPECT_EQ(form->ShowBtn->Caption(), "Show me");
  EXPECT_EQ(form->ListBox2->Items().Count(), 0);
}

}  // namespace
