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

// What the choice of a platform looks at.
struct DisplayProbes {
  // Qt's platforms separated by ';', each with its options after a ':' (QT_QPA_PLATFORM); empty
  // when nobody asked for one.
  std::string requested;
  // Whether Qt has a platform plug-in of that name.
  std::function<bool(const std::string& name)> hasPlugin;
  // Empty when a Wayland compositor answers; otherwise why not.
  std::function<std::string()> waylandFault;
  // Empty when the X display opens; otherwise why not.
  std::function<std::string()> xFault;
};

// The environment and the real displays.
DisplayProbes SystemDisplayProbes();

// The platform for Qt to start on, one entry of the requested ones or, when none is requested,
// Wayland where a compositor answers and X otherwise. Wayland and X entries are probed here
// first, so that a dead display ends the program with one line of its own instead of Qt's abort;
// any other platform is Qt's to open. Throws NoDisplayError when nothing can be opened.
std::string ChoosePlatform(const DisplayProbes& probes);

// The program's command line with "-platform PLATFORM" put in after the program's name, for
// Qt to start on: a choice made there, unlike one in the environment, is not passed on to the
// programs that this one starts. A -platform the user gives still comes later, and wins.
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
