#pragma once

#include <memory>
#include <string>

// Sounds of the desktop's sound theme, played by its sound server through libcanberra. The
// library is loaded and the connection opened at the first play, so that start-up pays nothing
// for a sound that may never be asked for. Opening and playing wait on the sound server, up to
// libpulse's 30 s for a server that never answers: only a thread nothing waits for calls them.
class EventSounds {
 public:
  // The program as the desktop shows the sounds' source: its name and its menu entry's id.
  EventSounds(std::string applicationName, std::string applicationId);
  ~EventSounds();
  EventSounds(const EventSounds&) = delete;
  EventSounds& operator=(const EventSounds&) = delete;

  // Connects to the sound server unless connected. False when no sound can be played: no
  // libcanberra, or no sound server.
  bool Open();

  // Starts the theme's sound for the event, connecting first if need be, and returns without
  // waiting for it to end. False when it cannot be played: no libcanberra, no sound server, or
  // no such sound in the theme.
  bool Play(const char* eventId, const char* description);

 private:
  class Library;
  class Connection;

  const std::string applicationName_;
  const std::string applicationId_;
  std::unique_ptr<Library> library_;
  bool loadTried_ = false;
  std::unique_ptr<Connection> connection_;
};
