#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

// No display could be opened; the message says why, in one line.
class NoDisplayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What the user asks Qt to start on, read where Qt itself reads it: its standard arguments
// (-platform, -platformpluginpath, and xcb's -display), which win, and the environment.
struct PlatformRequest {
  // Qt's platforms separated by ';', each with its options after a ':' (-platform, else
  // QT_QPA_PLATFORM); empty when nobody asked for one.
  std::string platforms;
  // Whether the platforms come from the command line rather than the environment.
  bool fromArguments = false;
  // A folder Qt looks for platform plug-ins in first (-platformpluginpath, else
  // QT_QPA_PLATFORM_PLUGIN_PATH); empty when none is given.
  std::string pluginPath;
  // Whether a Wayland display is named (WAYLAND_DISPLAY, or WAYLAND_SOCKET from a compositor).
  bool waylandNamed = false;
  // The X display xcb opens (-display, else DISPLAY); empty when none is named.
  std::string xDisplay;
};

// The request that these arguments and the environment's `variable` make.
PlatformRequest ReadPlatformRequest(int argc, const char* const* argv,
                                    const std::function<std::string(const char* name)>& variable);

// What the choice of a platform looks at.
struct DisplayProbes {
  PlatformRequest request;
  // The names of the platform plug-ins Qt can start on: those in the request's plug-in folder
  // and in Qt's own.
  std::function<std::vector<std::string>()> plugins;
  // Empty when the named Wayland compositor answers; otherwise why not.
  std::function<std::string()> waylandFault;
  // Empty when the named X display opens; otherwise why not.
  std::function<std::string()> xFault;
};

// The program's arguments and environment, and the real displays and plug-ins.
DisplayProbes SystemDisplayProbes(int argc, const char* const* argv);

// The platform for Qt to start on, one entry of the requested ones or, when none is requested,
// Wayland where a compositor answers and X otherwise. An entry is passed over, as Qt passes it
// over, when its plug-in is missing; Wayland and X entries also when their display is not named
// (then before any plug-in folder is read) or does not answer. So a missing plug-in or a dead
// display ends the program with one line of its own instead of Qt's abort; any other platform
// is Qt's to open. Throws NoDisplayError when nothing can be opened.
std::string ChoosePlatform(const DisplayProbes& probes);

// The program's command line for Qt to start on PLATFORM: "-platform PLATFORM" after the
// program's name, and the -platform options Qt would read taken out (the choice honours them).
// A choice made there, unlike one in the environment, is not passed on to the programs that
// this one starts.
class PlatformArguments {
 public:
  PlatformArguments(int argc, char** argv, const std::string& platform);
  PlatformArguments(const PlatformArguments&) = delete;
  PlatformArguments& operator=(const PlatformArguments&) = delete;

  // Qt keeps both and takes its own arguments out, so they live as long as this does.
  int& Count() { return count_; }
  char** Values() { return values_.data(); }

 private:
  std::vector<std::string> strings_;
  std::vector<char*> values_;
  int count_ = 0;
};
