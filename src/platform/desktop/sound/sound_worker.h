#pragma once

#include <cstdint>
#include <functional>
#include <memory>

// What the worker plays with. Both calls may wait on the sound server as long as it likes.
class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  // Connects to the sound server unless connected; false when there is none to play on.
  virtual bool Open() = 0;
  // Starts the sound; false when it was not played.
  virtual bool Play() = 0;
};

// Plays a sound on a thread of its own, so that the caller never waits on the sound server: one
// that is stopped, or takes the connection and never answers, keeps libpulse waiting 30 s.
//
// At most one request waits for the thread: a new one replaces it. A request withdrawn before
// the thread has played it is not played. The thread is never joined and never ends: it may be
// blocked in the sound server's library when the program ends, so it keeps its own share of the
// state it uses, and the end of the process ends it.
class SoundWorker {
 public:
  using Ticket = std::uint64_t;
  struct Answer {
    Ticket ticket = 0;
    bool played = false;
  };

  // The player is made, and then only used, on the worker's thread.
  explicit SoundWorker(std::function<std::unique_ptr<SoundPlayer>()> makePlayer);
  ~SoundWorker();
  SoundWorker(const SoundWorker&) = delete;
  SoundWorker& operator=(const SoundWorker&) = delete;

  // Asks for the sound and returns at once; the answer comes back with this ticket.
  Ticket Play();
  // The request, and any asked before it, is no longer wanted: not played unless playing has
  // begun.
  void Withdraw(Ticket ticket);

  // A descriptor that turns readable when an answer has come since TakeAnswer last ran.
  int AnswerDescriptor() const;
  // The latest answer, and the descriptor no longer readable.
  Answer TakeAnswer();

 private:
  class Requests;
  std::shared_ptr<Requests> requests_;
};
