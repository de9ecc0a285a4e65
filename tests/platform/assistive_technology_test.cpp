#include "platform/desktop/clock/assistive_technology.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <chrono>
#include <string>
#include <vector>

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// A widget that counts the keys it is given.
class KeyCounter final : public QWidget {
 public:
  int keys = 0;

 protected:
  void keyPressEvent(QKeyEvent* /*event*/) override { ++keys; }
};

// The one test here that waits for real, a few milliseconds: the wait is the real clock's.
TEST(WaitAnsweringCalls, DeliversOnlyTheCallsPostedToTheRootsObjectsAndWaitsItsTime) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char name[] = "assistive_technology_test";
  char* argv[] = {name, nullptr};
  const QApplication application(argc, argv);

  // Among the root's objects a widget, which input posted to must wait as all else does.
  QWidget root;
  auto* child = new QObject(&root);
  auto* grandchild = new QObject(child);
  auto* widget = new KeyCounter;
  widget->setParent(&root);
  QObject unrelated;
  std::vector<std::string> called;
  QMetaObject::invokeMethod(
      child,
      [&] {
        called.emplace_back("child");
        // Calls come in while the wait goes on, and are answered meanwhile too.
        QMetaObject::invokeMethod(
            grandchild, [&] { called.emplace_back("grandchild"); }, Qt::QueuedConnection);
      },
      Qt::QueuedConnection);
  QMetaObject::invokeMethod(
      &unrelated, [&] { called.emplace_back("unrelated"); }, Qt::QueuedConnection);
  QCoreApplication::postEvent(widget,
                              new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier));

  const auto start = steady_clock::now();
  WaitAnsweringCalls(root, start + milliseconds(5));
  const auto waited = steady_clock::now() - start;

  EXPECT_EQ(called, (std::vector<std::string>{"child", "grandchild"}));
  EXPECT_EQ(widget->keys, 0);
  EXPECT_GE(waited, milliseconds(5));
  // The rest was left where it was, for the event loop.
  QCoreApplication::processEvents();
  EXPECT_EQ(called, (std::vector<std::string>{"child", "grandchild", "unrelated"}));
  EXPECT_EQ(widget->keys, 1);
}

std::vector<std::chrono::nanoseconds> naps;

void RecordNap(std::chrono::nanoseconds nap) {
  naps.push_back(nap);
  SleepFor(nap);
}

// While no call comes the naps grow, so that a silent reader costs next to nothing, and none
// goes past the deadline: a few milliseconds of real time again.
TEST(WaitAnsweringCalls, NapsLongerWhileNoCallComesAndNeverPastTheDeadline) {
  int argc = 1;
  char name[] = "assistive_technology_test";
  char* argv[] = {name, nullptr};
  const QCoreApplication application(argc, argv);
  QObject root;
  naps.clear();
  const auto start = steady_clock::now();
  const auto deadline = start + milliseconds(12);
  WaitAnsweringCalls(root, deadline, &RecordNap);

  ASSERT_GE(naps.size(), 3U);
  using std::chrono::microseconds;
  EXPECT_EQ(naps[0], microseconds(200));
  EXPECT_EQ(naps[1], microseconds(400));
  EXPECT_EQ(naps[2], microseconds(800));
  std::chrono::nanoseconds slept{};
  for (const auto nap : naps) {
    EXPECT_LE(nap, microseconds(3200));
    slept += nap;
  }
  // Each nap ends no earlier than asked: naps cut at the deadline add up to no more than it.
  EXPECT_LE(slept, deadline - start);
}

}  // namespace
