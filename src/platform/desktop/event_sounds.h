#pragma once

#include <memory>

// Sounds of the desktop's sound theme, played by its sound server through libcanberra. The
// library is loaded and the connection opened at the first play, so that start-up pays nothing
// for a sound that may never be asked for.
class EventSounds {
 public:
  EventSounds();
  ~EventSounds();
  EventSounds(const EventSounds&) = delete;
  EventSounds& operator=(const EventSounds&) = delete;

  // Starts the theme's sound for the event and returns without waiting for it to end. False when
  // it cannot be played: no libcanberra, no sound server, or no such sound in the theme.
  bool Play(const char* eventId, const char* description);

 private:
  class Library;
  class Connection;
  bool Connect();

  std::unique_ptr<Library> library_;
  bool loadTried_ = false;
  std::unique_ptr<Connection> connection_;
};
