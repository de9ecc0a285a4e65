// Random play through the real widgets and the real event queue, on the offscreen platform with
// the virtual clock, checking the game's invariants after every step.
//
//   stress_test [--seed N] [--steps N]
//
// Each episode starts the program's own application object and window, plays until the window
// is closed (at a random point, possibly during a walk, a nested walk or a timed message) and
// checks that the event loop ended and the window was destroyed exactly once. On failure the
// seed, the step and the broken invariant are printed, and the exit status is 1.

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/app/application.h"
#include "rules/magic_square.h"
#include "support/form_access.h"
#include "support/posted_input.h"
#include "support/recording_bell.h"
#include "support/recording_url_opener.h"
#include "support/sent_input.h"
#include "support/solutions.h"
#include "support/virtual_clock.h"
#include "window/U_VelmorsSquare.h"

namespace {

struct Failure {
  std::string what;
};

// What the random play got up to, for the summary.
struct Tally {
  long long checks = 0;  // of the invariants: after every step, and in every pause
  long long walks = 0;
  long long nestedWalks = 0;
  long long timedMessages = 0;
  long long closesIdle = 0;
  long long closesInWalk = 0;
  long long closesInNestedWalk = 0;
  long long closesInTimedMessage = 0;
};

// The game's fixed numbers and texts, as the user sees them; never taken from the code under
// test.
constexpr int MagicSum = 34;
constexpr int RevealThreshold = 20;
constexpr int TimedMessageMs = 1500;
constexpr int WalkPauseMs = 1000;
constexpr const char* ShowMeCaption = "Show me";

std::string CountMessage(int count) {
  return count == 1 ? "1 user solution found" : std::to_string(count) + " user solutions";
}

// Every walk find, as listed: values in cell order.
const std::set<std::string>& AllFinds() {
  static const std::set<std::string> finds(solutions::WalkEntries().begin(),
                                           solutions::WalkEntries().end());
  return finds;
}

// Reads "a,b,c,d" in the combination format; nothing when it is not exactly that.
std::optional<std::array<int, 4>> ParseCombination(const std::string& text) {
  std::array<int, 4> values{};
  if (text.size() != 11) return std::nullopt;
  for (int i = 0; i < 4; ++i) {
    const std::string field = text.substr(static_cast<std::size_t>(i) * 3, 2);
    const char* begin = field.data() + (field[0] == ' ' ? 1 : 0);
    if (std::from_chars(begin, field.data() + 2, values[i]).ptr != field.data() + 2) {
      return std::nullopt;
    }
    if (i < 3 && text[static_cast<std::size_t>(i) * 3 + 2] != ',') return std::nullopt;
  }
  if (solutions::Listed(values[0], values[1], values[2], values[3]) != text) {
    return std::nullopt;
  }
  return values;
}

bool IsSquareValue(int value) {
  return std::find(rules::SquareValues.begin(), rules::SquareValues.end(), value) !=
         rules::SquareValues.end();
}

// What must hold whatever the user does.
class Invariants {
 public:
  explicit Invariants(TForm1& form) : form_(form) {}

  // Where: "step" between events, "pause" in a walk's sleep, "message" in a timed message's.
  void Check(const std::string& where, int walksRunning) {
    const int count = form_.ListBox1->Items().Count();
    std::vector<std::string> solutions;
    for (int i = 0; i < count; ++i) solutions.push_back(form_.ListBox1->Items()[i]);

    // ListBox1: distinct solutions, ascending values from the square, appended only.
    std::set<std::string> distinct(solutions.begin(), solutions.end());
    Require(distinct.size() == solutions.size(), "ListBox1 holds a solution twice");
    for (const std::string& entry : solutions) {
      const auto values = ParseCombination(entry);
      Require(values.has_value(), "ListBox1 entry '" + entry + "' is not a combination text");
      int sum = 0;
      for (int i = 0; i < 4; ++i) {
        Require(IsSquareValue((*values)[i]), "ListBox1 entry '" + entry + "' has a stray value");
        Require(i == 0 || (*values)[i - 1] < (*values)[i],
                "ListBox1 entry '" + entry + "' is not ascending");
        sum += (*values)[i];
      }
      Require(sum == MagicSum, "ListBox1 entry '" + entry + "' does not sum to 34");
    }
    Require(solutions.size() >= seenSolutions_.size() &&
                std::equal(seenSolutions_.begin(), seenSolutions_.end(), solutions.begin()),
            "ListBox1 lost or reordered an entry");
    seenSolutions_ = solutions;

    // Msglbl: the count message, except while a timed message shows.
    const std::string message = form_.Msglbl->Caption();
    if (where == "message") {
      Require(message.starts_with("Sorry, ") || message.starts_with("Solution "),
              "Msglbl during a timed message is '" + message + "'");
    } else {
      const std::string expected = count == 0 ? "" : CountMessage(count);
      Require(message == expected, "Msglbl is '" + message + "', expected '" + expected + "'");
    }

    // ShowBtn: visible exactly once twenty solutions are listed, and never hidden again.
    const bool visible = form_.ShowBtn->Visible();
    Require(visible == (count >= RevealThreshold),
            "ShowBtn visible " + std::to_string(visible) + " with " + std::to_string(count));

    // The pick set: 0 to 4 cells, distinct values from the square.
    const int picks = TForm1Inspector::PickCount(form_);
    Require(picks >= 0 && picks <= 4, "PickCount is " + std::to_string(picks));
    const auto values = TForm1Inspector::PickValue(form_);
    const std::set<int> open(values.begin(), values.begin() + std::clamp(picks, 0, 4));
    Require(static_cast<int>(open.size()) == picks, "the open set repeats a value");
    for (const int value : open) Require(IsSquareValue(value), "the open set has a stray value");
    Require(where == "message" || picks < 4, "a complete set was left unjudged");

    // ListBox2: walk finds only.
    for (int i = 0; i < form_.ListBox2->Items().Count(); ++i) {
      Require(AllFinds().contains(form_.ListBox2->Items()[i]),
              "ListBox2 entry '" + form_.ListBox2->Items()[i] + "' is not a find");
    }

    // The button's caption is the walk's state; grid clicks are picks exactly when idle.
    const std::string caption = form_.ShowBtn->Caption();
    Require(caption == "Show me" || caption == "Stop", "ShowBtn reads '" + caption + "'");
    Require(caption != "Stop" || walksRunning > 0, "ShowBtn reads 'Stop' with no walk running");
    Require(static_cast<bool>(form_.Grid1->OnClick) == (caption == "Show me"),
            "grid clicks are picks while ShowBtn reads '" + caption + "'");
  }

 private:
  static void Require(bool holds, const std::string& what) {
    if (!holds) throw Failure{what};
  }

  TForm1& form_;
  std::vector<std::string> seenSolutions_;
};

// One random player of the game.
class Player {
 public:
  Player(std::mt19937& random, TForm1& form, VirtualClock& clock, long long& steps, Tally& tally)
      : random_(random),
        form_(form),
        clock_(clock),
        steps_(steps),
        tally_(tally),
        invariants_(form) {}

  // Counts walks as they run: a click on the button that reads "Show me" starts one, which runs
  // until that click's handler returns.
  void WatchWalks() {
    auto original = form_.ShowBtn->OnClick;
    form_.ShowBtn->OnClick = [this, original](TObject* sender) {
      const bool starts = form_.ShowBtn->Caption() == ShowMeCaption;
      if (starts) {
        ++tally_.walks;
        tally_.nestedWalks += walks_ > 0 ? 1 : 0;
      }
      walks_ += starts ? 1 : 0;
      original(sender);
      walks_ -= starts ? 1 : 0;
    };
    clock_.onSleep = [this](int ms) { DuringSleep(ms); };
    // Closing is always allowed, and closing the main window ends the event loop.
    form_.OnCloseQuery = [original = form_.OnCloseQuery](TObject* sender, bool& canClose) {
      original(sender, canClose);
      if (!canClose) throw Failure{"the window refused to close"};
    };
  }

  // Plays until the window is closed or the step budget is spent; then closes it.
  void Play(long long budget) {
    while (!Application->Terminated() && steps_ < budget) {
      ++steps_;
      Step();
      RequireClosedMeansEnded();
      if (!Application->Terminated()) Check("step");
    }
    if (!Application->Terminated()) {
      PostClose(&form_);
      Application->ProcessMessages();
      if (!Application->Terminated()) throw Failure{"closing the window did not end the program"};
    }
  }

  void Check(const std::string& where) {
    ++tally_.checks;
    invariants_.Check(where, walks_);
  }

 private:
  void RequireClosedMeansEnded() const {
    if (form_.isHidden() && !Application->Terminated()) {
      throw Failure{"the window was closed but the program goes on"};
    }
  }

  int Roll(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random_); }
  bool Chance(int percent) { return Roll(100) < percent; }

  QPoint RandomCellPoint() {
    const int col = Roll(4);
    const int row = Roll(4);
    return CellCentre(*form_.Grid1, col, row) + QPoint(Roll(31) - 15, Roll(31) - 15);
  }

  QPoint RandomGridPoint() {
    return Chance(85) ? RandomCellPoint()
                      : QPoint(Roll(form_.Grid1->width()), Roll(form_.Grid1->height()));
  }

  QWidget* RandomTarget() {
    QWidget* targets[] = {form_.Grid1,    form_.Grid1,    form_.Grid1,  form_.Memo1,
                          form_.ListBox1, form_.ListBox2, form_.ShowBtn};
    return targets[Roll(7)];
  }

  Qt::KeyboardModifiers RandomModifiers() {
    Qt::KeyboardModifiers modifiers;
    if (Chance(25)) modifiers |= Qt::ControlModifier;
    if (Chance(20)) modifiers |= Qt::ShiftModifier;
    return modifiers;
  }

  Qt::Key RandomKey() {
    static const Qt::Key keys[] = {Qt::Key_Left, Qt::Key_Right,   Qt::Key_Up,     Qt::Key_Down,
                                   Qt::Key_Home, Qt::Key_End,     Qt::Key_PageUp, Qt::Key_PageDown,
                                   Qt::Key_Tab,  Qt::Key_Backtab, Qt::Key_Space,  Qt::Key_Return,
                                   Qt::Key_A};
    return keys[Roll(static_cast<int>(std::size(keys)))];
  }

  // One thing a user does, handled as it comes.
  void Step() {
    TStringGrid* grid = form_.Grid1;
    const int dice = Roll(1000) / 10;
    if (dice < 30) {
      QTest::mouseClick(grid, Qt::LeftButton, {}, RandomGridPoint());
    } else if (dice < 40) {
      // A player who knows a solution: its four cells, in any order.
      solutions::CellSet cells =
          solutions::CellSets()[static_cast<std::size_t>(Roll(solutions::Count))];
      std::shuffle(cells.begin(), cells.end(), random_);
      for (const int cell : cells) {
        QTest::mouseClick(grid, Qt::LeftButton, {},
                          CellCentre(*grid, rules::CellColumn(cell), rules::CellRow(cell)));
      }
    } else if (dice < 45) {
      QTest::mousePress(grid, Qt::LeftButton, {}, RandomCellPoint());
      QTest::mouseMove(grid, RandomGridPoint());
      QTest::mouseRelease(grid, Qt::LeftButton, {},
                          Chance(70) ? RandomGridPoint() : QPoint(-9, 400));
    } else if (dice < 48) {
      SendDoubleClick(*form_.Grid1, RandomCellPoint());
    } else if (dice < 51) {
      QTest::mouseClick(grid, Qt::LeftButton, Qt::ShiftModifier, RandomCellPoint());
    } else if (dice < 53) {
      QTest::mouseClick(grid, Chance(50) ? Qt::RightButton : Qt::MiddleButton, {},
                        RandomGridPoint());
    } else if (dice < 70) {
      QWidget* focus = QApplication::focusWidget();
      QTest::keyClick(focus != nullptr ? focus : grid, RandomKey(), RandomModifiers());
    } else if (dice < 80) {
      static const int deltas[] = {15, 40, 60, 120, 240, 360, 1000};
      const int delta = deltas[Roll(7)] * (Chance(50) ? 1 : -1);
      SendWheel(Chance(70) ? *grid : *RandomTarget(), delta);
    } else if (dice < 85) {
      if (form_.ShowBtn->Visible()) {
        QTest::mouseClick(form_.ShowBtn, Qt::LeftButton);  // may run a whole walk in here
      } else {
        QTest::mouseClick(grid, Qt::LeftButton, {}, RandomCellPoint());
      }
    } else if (dice < 88) {
      QTest::mouseClick(form_.StaticText1, Qt::LeftButton, {}, form_.StaticText1->rect().center());
    } else if (dice < 92) {
      RandomTarget()->setFocus();
    } else if (dice < 93 && Chance(10)) {
      ++tally_.closesIdle;
      PostClose(&form_);
    } else {
      // Input queued while the program was busy, handled in one go.
      for (int n = 1 + Roll(4); n > 0; --n) QueueRandomInput(false);
    }
    Application->ProcessMessages();
  }

  // Something the user does while the program is busy: it waits in the queue.
  void QueueRandomInput(bool inSleep) {
    const int dice = Roll(100);
    if (dice < 45) {
      PostClick(form_.Grid1, RandomCellPoint());
    } else if (dice < 80) {
      if (form_.ShowBtn->Visible()) PostClick(form_.ShowBtn);
    } else if (dice < 90) {
      PostClick(form_.StaticText1, form_.StaticText1->rect().center());
    } else if (dice < 97) {
      QCoreApplication::postEvent(form_.Grid1,
                                  new QKeyEvent(QEvent::KeyPress, RandomKey(), RandomModifiers()));
    } else if (!inSleep && !Chance(5)) {
      PostClick(form_.Grid1, RandomCellPoint());  // closes come mostly while the program is busy
    } else {
      if (!inSleep) {
        ++tally_.closesIdle;
      } else if (sleepingInMessage_) {
        ++tally_.closesInTimedMessage;
      } else {
        ++(walks_ > 1 ? tally_.closesInNestedWalk : tally_.closesInWalk);
      }
      PostClose(&form_);
    }
  }

  void DuringSleep(int ms) {
    RequireClosedMeansEnded();
    if (ms != TimedMessageMs && ms != WalkPauseMs) {
      throw Failure{"a sleep of " + std::to_string(ms) + " ms, neither a message's nor a pause"};
    }
    const bool message = ms == TimedMessageMs;
    tally_.timedMessages += message ? 1 : 0;
    sleepingInMessage_ = message;
    Check(message ? "message" : "pause");
    // Most pauses pass untouched; some get a few queued clicks, a Stop, or a close.
    if (Chance(message ? 15 : 12)) {
      clock_.At(clock_.Now() + Roll(ms), [this] {
        for (int n = 1 + Roll(3); n > 0; --n) QueueRandomInput(true);
      });
    }
  }

  std::mt19937& random_;
  TForm1& form_;
  VirtualClock& clock_;
  long long& steps_;
  Tally& tally_;
  Invariants invariants_;
  int walks_ = 0;
  bool sleepingInMessage_ = false;  // the latest sleep is a timed message's
};

struct Options {
  unsigned long seed = 20261222;
  long long steps = 100000;
};

std::optional<Options> ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "--seed") == 0 && hasValue) {
      options.seed = std::stoul(argv[++i]);
    } else if (std::strcmp(argv[i], "--steps") == 0 && hasValue) {
      options.steps = std::stoll(argv[++i]);
    } else {
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace

// Qt's offscreen platform says the same harmless things for every window; the rest is shown.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains(QLatin1String("propagateSizeHints")) ||
      message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR"))) {
    return;
  }
  std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

int main(int argc, char** argv) {
  const auto options = ParseOptions(argc, argv);
  if (!options) {
    std::fprintf(stderr, "usage: %s [--seed N] [--steps N]\n", argv[0]);
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(&QuietHandler);
  std::mt19937 random(options->seed);
  Tally tally;
  long long steps = 0;
  int episodes = 0;
  ScopedVirtualClock time;
  RecordingBell bell;
  RecordingUrlOpener opener;
  int qtArgc = 1;
  char name[] = "VelmorsSquare";
  char* qtArgv[] = {name, nullptr};

  try {
    while (steps < options->steps) {
      ++episodes;
      int destroyed = 0;
      int status = -1;
      {
        TApplication application(qtArgc, qtArgv);
        Application->Initialize();
        Application->CreateForm(Form1);
        QObject::connect(Form1, &QObject::destroyed, [&destroyed] { ++destroyed; });
        Player player(random, *Form1, time.clock, steps, tally);
        player.WatchWalks();
        std::optional<Failure> failed;
        QTimer::singleShot(0, Form1, [&] {
          try {
            player.Check("step");
            player.Play(options->steps);
          } catch (const Failure& failure) {
            failed = failure;
            Application->Terminate();
          }
        });
        status = Application->Run();
        if (failed) throw *failed;
        if (status != 0) throw Failure{"Run returned " + std::to_string(status)};
        if (Form1->isVisible()) throw Failure{"the window is still shown after the close"};
        if (destroyed != 0) throw Failure{"the window was destroyed before the program ended"};
      }
      if (destroyed != 1)
        throw Failure{"the window was destroyed " + std::to_string(destroyed) + " times"};
    }
  } catch (const Failure& failure) {
    std::fprintf(
        stderr,
        "FAILED: %s\n  at step %lld of episode %d; reproduce with --seed %lu --steps %lld\n",
        failure.what.c_str(), steps, episodes, options->seed, options->steps);
    return 1;
  }
  std::printf(
      "ok: %lld steps in %d episodes, seed %lu, %lld checks of the invariants: %lld walks "
      "(%lld nested), %lld timed messages, "
      "%d beeps, %zu pages opened; closes asked for: %lld idle, %lld in a walk, %lld in a nested "
      "walk, %lld in a timed message\n",
      steps, episodes, options->seed, tally.checks, tally.walks, tally.nestedWalks,
      tally.timedMessages, bell.rings, opener.opened.size(), tally.closesIdle, tally.closesInWalk,
      tally.closesInNestedWalk, tally.closesInTimedMessage);
  return 0;
}
