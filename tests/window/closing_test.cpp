#include <QPointer>
#include <QTimer>

#include "support/walk_fixture.h"

// Each test here runs the program's own start-up: an application object of its own, the form
// created by it, and its event loop, which the close must end.

namespace {

class ClosingTest : public ::testing::Test {
 protected:
  // Starts the program, does `play` inside its event loop, and returns Run's status once the
  // window has been closed; `after` then looks at the form, which must be gone when the
  // application is.
  int RunProgram(const std::function<void(TForm1&)>& play,
                 const std::function<void(const TForm1&)>& after = {}) {
    int argc = 1;
    char name[] = "VelmorsSquare";
    char* argv[] = {name, nullptr};
    int status = -1;
    int destroyed = 0;
    {
      TApplication application(argc, argv);
      Application->Initialize();
      Application->CreateForm(Form1);
      TForm1& form = *Form1;
      QObject::connect(&form, &QObject::destroyed, [&destroyed] { ++destroyed; });
      QTimer::singleShot(0, &form, [&form, &play] { play(form); });
      status = Application->Run();
      EXPECT_FALSE(form.isVisible());
      EXPECT_EQ(form.Tag(), 1);
      EXPECT_EQ(destroyed, 0);
      if (after) after(form);
    }
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(Application, nullptr);
    return status;
  }

  ScopedVirtualClock time;
  RecordingBell bell;
  PauseScript script{time.clock};
};

TEST_F(ClosingTest, WhileIdle) {
  EXPECT_EQ(RunProgram([](TForm1& form) { PostClose(&form); }), 0);
}

TEST_F(ClosingTest, DuringAWalkEndsTheWalkAndTheProgram) {
  const int status = RunProgram([this](TForm1& form) {
    RevealShowMe(form);
    script.During(4, [&form] { PostClose(&form); });
    QTest::mouseClick(form.ShowBtn, Qt::LeftButton);
    // The walk has returned at its next look at the flag, after find 5.
    EXPECT_EQ(script.sleeps, 4);
    EXPECT_EQ(form.Label1->Caption(), "#5");
  });
  EXPECT_EQ(status, 0);
}

TEST_F(ClosingTest, DuringANestedWalkEndsBothWalks) {
  int nestedReturned = 0;
  const int status = RunProgram([&](TForm1& form) {
    RevealShowMe(form);
    script.During(3, [&form] {
      PostClick(form.ShowBtn);
      PostClick(form.ShowBtn);
    });
    script.During(3 + 2, [&form] { PostClose(&form); });
    QTest::mouseClick(form.ShowBtn, Qt::LeftButton);
    ++nestedReturned;
    EXPECT_EQ(script.sleeps, 3 + 2);
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(nestedReturned, 1);
}

TEST_F(ClosingTest, DuringATimedMessageIsHandledWhenItEnds) {
  const int status = RunProgram([this](TForm1& form) {
    time.clock.At(time.clock.Now() + 700, [&form] { PostClose(&form); });
    for (const int cell : {0, 1, 2, 4}) ClickCell(*form.Grid1, cell % 4, cell / 4);
    EXPECT_TRUE(form.isVisible());  // the close waits for the message to end
    EXPECT_EQ(form.Msglbl->Caption(), "");
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(time.clock.Pauses().size(), 1U);
}

TEST_F(ClosingTest, NothingQueuedBehindTheCloseOfATimedMessageIsAPick) {
  // Each would be picks before the close, ending in a wrong total's timed message or a refused
  // cell's bell.
  struct Case {
    std::string input;
    std::function<void(TForm1&)> queue;
  };
  const auto cells = [](std::vector<int> indices) {
    return [indices](TForm1& form) {
      for (const int cell : indices) PostCellClick(form, cell);
    };
  };
  const auto keys = [](std::vector<Qt::Key> presses) {
    return [presses](TForm1& form) {
      for (const Qt::Key key : presses) PostKey(&form, key);
    };
  };
  const Case cases[] = {
      {"clicks on 16, 3, 2, 5", cells({0, 1, 2, 4})},
      {"clicks on 10, 10", cells({5, 5})},
      {"keys to 10, 11, 8, 12", keys({Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Down})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const auto pausesBefore = time.clock.Pauses().size();
    const int ringsBefore = bell.rings;
    const int status = RunProgram(
        [this, &c](TForm1& form) {
          time.clock.At(time.clock.Now() + 700, [&form, &c] {
            PostClose(&form);
            c.queue(form);
          });
          // A wrong total, ending on 5, whose cell then has the keyboard.
          for (const int cell : {0, 1, 2, 4}) ClickCell(*form.Grid1, cell % 4, cell / 4);
        },
        [](const TForm1& form) { EXPECT_EQ(TForm1Inspector::PickCount(form), 0); });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(time.clock.Pauses().size(), pausesBefore + 1);  // the first message's only
    EXPECT_EQ(bell.rings, ringsBefore);
  }
}

TEST_F(ClosingTest, AClickQueuedBehindTheCloseOfATimedMessageStartsNoWalk) {
  const int status = RunProgram([this](TForm1& form) {
    RevealShowMe(form);
    time.clock.At(time.clock.Now() + 700, [&form] {
      PostClose(&form);
      PostClick(form.ShowBtn);
    });
    for (const int cell : {0, 1, 2, 4}) ClickCell(*form.Grid1, cell % 4, cell / 4);
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(time.clock.Pauses().size(), 1U);  // the message's: no walk paused
}

TEST_F(ClosingTest, StopCloseAndShowMeInOnePauseEndEveryWalk) {
  const int status = RunProgram([this](TForm1& form) {
    RevealShowMe(form);
    script.During(3, [&form] {
      PostClick(form.ShowBtn);  // "Stop"
      PostClose(&form);
      PostClick(form.ShowBtn);  // "Show me", behind the close
    });
    QTest::mouseClick(form.ShowBtn, Qt::LeftButton);
    EXPECT_EQ(form.ListBox2->Items().Count(), 0);
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(script.sleeps, 3);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
