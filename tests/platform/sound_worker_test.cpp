/*
 * Checks the worker that plays a sound on its own thread, using a player whose calls the test can
 * stop midway. The worker builds a ScriptedPlayer around a Script shared with the test; Play
 * returns a ticket, and AnswerTo polls the worker's descriptor until that ticket is answered.
 * Tests of overlapping requests keep one order: Hold a call, ask, WaitUntilHeld, ask again or
 * withdraw, Release, then read the answer. Without WaitUntilHeld the outcome would depend on how
 * fast the worker's thread runs.
 */
#include "platform/desktop/sound/sound_worker.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace {

// What the worker's player does, as the test scripts it: it counts plays, and calls of the kind
// the test holds wait until it releases them. Shared with the worker's thread, which outlives
// the test.
class Script {
 public:
  enum class Call { Open, Play };

  // Read by the worker only while it plays a request asked after they were set.
  bool openSucceeds = true;
  bool playSucceeds = true;

  bool Open() { return Made(Call::Open, openSucceeds); }
  bool Play() { return Made(Call::Play, playSucceeds); }

  void Hold(Call call) {
    const std::lock_guard lock(mutex_);
    held_ = call;
  }
  // Returns once the worker is inside the held call. Hold must come first: with nothing held,
  // waiting_ stays false and this would block.
  void WaitUntilHeld() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return waiting_; });
  }
  void Release() {
    const std::lock_guard lock(mutex_);
    held_.reset();
    changed_.notify_all();
  }
  int Plays() {
    const std::lock_guard lock(mutex_);
    return plays_;
  }

 private:
  // Both calls pass through here on the worker's thread. A play is counted on entry, so a held one
  // is already in Plays. An empty held_ equals no call, so with nothing held the call goes
  // straight through. While it waits the mutex is free, which lets the test call Release.
  bool Made(Call call, bool result) {
    std::unique_lock lock(mutex_);
    if (call == Call::Play) ++plays_;
    waiting_ = held_ == call;
    changed_.notify_all();
    changed_.wait(lock, [this, call] { return held_ != call; });
    waiting_ = false;
    return result;
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<Call> held_;
  bool waiting_ = false;
  int plays_ = 0;
};

class ScriptedPlayer final : public SoundPlayer {
 public:
  explicit ScriptedPlayer(std::shared_ptr<Script> script) : script_(std::move(script)) {}
  bool Open() override { return script_->Open(); }
  bool Play() override { return script_->Play(); }

 private:
  std::shared_ptr<Script> script_;
};

class SoundWorkerTest : public testing::Test {
 protected:
  // Waits for the worker's answer to the ticket, skipping earlier ones. A worker that never
  // answers fails the test rather than hanging it.
  SoundWorker::Answer AnswerTo(SoundWorker::Ticket ticket) {
    for (;;) {
      pollfd ready{worker.AnswerDescriptor(), POLLIN, 0};
      if (poll(&ready, 1, NoAnswerMs) != 1) {
        ADD_FAILURE() << "no answer to request " << ticket;
        return {};
      }
      const SoundWorker::Answer answer = worker.TakeAnswer();
      // Tickets grow with each request, so a later one also ends the wait.
      if (answer.ticket >= ticket) return answer;
    }
  }

  static constexpr int NoAnswerMs = 10'000;
  std::shared_ptr<Script> script = std::make_shared<Script>();
  // Declared after script, which its initializer copies. That copy keeps the Script alive for the
  // worker's thread once the fixture is gone.
  SoundWorker worker{[script = script] { return std::make_unique<ScriptedPlayer>(script); }};
};

struct PlayCase {
  const char* what;
  bool openSucceeds;
  bool playSucceeds;
  bool played;
};

TEST_F(SoundWorkerTest, AnswersEachRequestWithWhetherItWasPlayed) {
  const PlayCase cases[] = {
      {"played", true, true, true},
      {"no sound server", false, true, false},
      {"not played", true, false, false},
  };
  for (const PlayCase& c : cases) {
    SCOPED_TRACE(c.what);
    script->openSucceeds = c.openSucceeds;
    script->playSucceeds = c.playSucceeds;
    const SoundWorker::Ticket ticket = worker.Play();
    const SoundWorker::Answer answer = AnswerTo(ticket);
    // Exact here, because only one request is out at a time.
    EXPECT_EQ(answer.ticket, ticket);
    EXPECT_EQ(answer.played, c.played);
  }
}

TEST_F(SoundWorkerTest, RequestsAskedWhileOneIsPlayingReplaceEachOther) {
  // Four requests are made: the first is held while it plays, the second and third are each
  // replaced by the next, and only the fourth is still waiting at the release. That makes two
  // plays.
  script->Hold(Script::Call::Play);
  worker.Play();
  script->WaitUntilHeld();
  worker.Play();
  worker.Play();
  const SoundWorker::Ticket last = worker.Play();
  script->Release();
  EXPECT_TRUE(AnswerTo(last).played);
  EXPECT_EQ(script->Plays(), 2) << "the first, then the last asked while it played";
}

TEST_F(SoundWorkerTest, ARequestWithdrawnWhileTheServerIsConnectedToIsNotPlayed) {
  script->Hold(Script::Call::Open);
  const SoundWorker::Ticket ticket = worker.Play();
  script->WaitUntilHeld();
  // The worker has already taken the request and is still opening the player, so it has to look
  // for a withdrawal again between Open and Play. The withdrawn request is answered all the same,
  // as not played.
  worker.Withdraw(ticket);
  script->Release();
  EXPECT_FALSE(AnswerTo(ticket).played);
  EXPECT_EQ(script->Plays(), 0);
}

TEST_F(SoundWorkerTest, ARequestWithdrawnWhileItWaitsIsNotPlayed) {
  script->Hold(Script::Call::Play);
  const SoundWorker::Ticket playing = worker.Play();
  script->WaitUntilHeld();
  // This request waits behind the held one and is withdrawn before its turn, so the two plays
  // counted are the first and the last.
  worker.Withdraw(worker.Play());
  script->Release();
  AnswerTo(playing);
  EXPECT_TRUE(AnswerTo(worker.Play()).played) << "a request asked after it is";
  EXPECT_EQ(script->Plays(), 2);
}

}  // namespace
