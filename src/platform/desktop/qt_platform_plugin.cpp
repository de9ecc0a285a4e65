/*
 * Decides which Qt platform to start on and builds the command line that tells Qt so.
 * ChoosePlatform walks the requested or default entries in order, asks the probes about the
 * Wayland and X ones, and returns the first that has no fault. Faults are plain sentences, with an
 * empty string for success, and become the error's message when no entry is left. The probes open
 * connections of their own and close them again, so the choice has to be made before Qt starts.
 */
#include "platform/desktop/qt_platform_plugin.h"

#include <wayland-client.h>
#include <xcb/xcb.h>

#include <private/qfactoryloader_p.h>
#include <qpa/qplatformintegrationplugin.h>
#include <QString>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/desktop/display.h"

namespace {

// Bounds the wait for the compositor's answer, not the connecting before it.
constexpr std::chrono::milliseconds ProbeBound{1000};
// ChoosePlatform recognises these two faults by their text, so the probes must return them
// unaltered.
constexpr std::string_view NoWaylandDisplay = "WAYLAND_DISPLAY is not set";
constexpr std::string_view NoXDisplay = "DISPLAY is not set";

std::string Variable(const char* name) {
  // Unset and empty variables come out alike.
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::string Lower(std::string text) {
  // The cast matters: tolower is undefined for negative values, which a plain char may hold.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A prefix is enough here, so "wayland-egl" counts too, while X needs the exact name.
bool IsWayland(const std::string& name) { return Lower(name).starts_with("wayland"); }
bool IsX(const std::string& name) { return Lower(name) == "xcb"; }

std::vector<std::string> Entries(const std::string& list) {
  std::vector<std::string> entries;
  std::string::size_type start = 0;
  // Empty entries are skipped: ";xcb;;wayland" gives "xcb" and "wayland". At the last entry, end
  // is the list's size, and start moves one past it, which ends the loop.
  while (start <= list.size()) {
    const auto end = std::min(list.find(';', start), list.size());
    if (end > start) entries.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return entries;
}

// libwayland reports a failed connection on standard error itself; while probing, the program
// says so in its own line instead. Otherwise it writes as libwayland's own handler does.
std::atomic<bool> probingWayland{false};

// Stays installed after the probe, so the flag decides whether a message is written.
void WaylandLog(const char* format, va_list arguments) {
  if (!probingWayland.load()) std::vfprintf(stderr, format, arguments);
}

std::string WaylandFault() {
  // The descriptor a compositor hands to a client it starts can be used once only: Qt's.
  if (!Variable("WAYLAND_SOCKET").empty()) return {};
  const std::string name = Variable("WAYLAND_DISPLAY");
  if (name.empty()) return std::string(NoWaylandDisplay);
  // Has to precede the connect call, whose failure is what libwayland would report.
  wl_log_set_handler_client(&WaylandLog);
  probingWayland = true;
  const std::unique_ptr<wl_display, decltype(&wl_display_disconnect)> display(
      wl_display_connect(nullptr), &wl_display_disconnect);
  const bool answers = display != nullptr && WaylandRoundTrip(display.get(), ProbeBound);
  probingWayland = false;
  if (answers) return {};
  return "no Wayland compositor answers at \"" + name + "\"";
}

std::string XFault() {
  const std::string name = Variable("DISPLAY");
  if (name.empty()) return std::string(NoXDisplay);
  // xcb_connect returns an object even on failure, so the error is asked of it, and it is
  // disconnected either way.
  const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> probe(
      xcb_connect(nullptr, nullptr), &xcb_disconnect);
  if (xcb_connection_has_error(probe.get()) == 0) return {};
  return "the X display \"" + name + "\" cannot be opened";
}

bool HasPlugin(const std::string& name) {
  const QFactoryLoader loader(QPlatformIntegrationFactoryInterface_iid,
                              QStringLiteral("/platforms"), Qt::CaseInsensitive);
  return loader.indexOf(QString::fromStdString(name)) >= 0;
}

std::string PluginFault(const std::string& name) {
  return "Qt's platform plug-in \"" + name + "\" is not installed";
}

}  // namespace

DisplayProbes SystemDisplayProbes() {
  // The values follow the order of DisplayProbes' fields. Only the variable is read now; the
  // probes run when called.
  return {Variable("QT_QPA_PLATFORM"), &HasPlugin, &WaylandFault, &XFault};
}

std::string ChoosePlatform(const DisplayProbes& probes) {
  std::vector<std::string> entries = Entries(probes.requested);
  const bool requested = !entries.empty();
  if (!requested) entries = {"wayland", "xcb"};
  // Each display is probed once at most: with "wayland;wayland-egl" and a silent compositor, the
  // second entry reuses the first one's fault instead of waiting again.
  std::optional<std::string> waylandFault;
  std::optional<std::string> xFault;
  std::vector<std::string> faults;
  for (const std::string& entry : entries) {
    // "xcb:option" is tested as "xcb", but returned whole, so that Qt still gets the options.
    const std::string name = entry.substr(0, entry.find(':'));
    if (!IsWayland(name) && !IsX(name)) return entry;
    std::string fault;
    if (!probes.hasPlugin(name)) {
      fault = PluginFault(name);
    } else if (IsWayland(name)) {
      if (!waylandFault) waylandFault = probes.waylandFault();
      fault = *waylandFault;
    } else {
      if (!xFault) xFault = probes.xFault();
      fault = *xFault;
    }
    if (fault.empty()) return entry;
    // Entries that share a cause add its reason to the message once.
    if (std::find(faults.begin(), faults.end(), fault) == faults.end()) faults.push_back(fault);
  }

  // Holds only if both default entries failed for an unset variable; a missing plug-in puts
  // another text in the list and leads to the general message below.
  if (!requested &&
      faults == std::vector<std::string>{std::string(NoWaylandDisplay), std::string(NoXDisplay)}) {
    throw NoDisplayError(
        "no display to open (neither WAYLAND_DISPLAY nor DISPLAY is set); start the program "
        "from a graphical desktop session");
  }
  std::string reasons;
  for (const std::string& fault : faults) reasons += (reasons.empty() ? "" : ", and ") + fault;
  if (requested) {
    throw NoDisplayError("cannot open the display that QT_QPA_PLATFORM=\"" + probes.requested +
                         "\" asks for: " + reasons +
                         "; start the program from a running graphical session, or change "
                         "QT_QPA_PLATFORM");
  }
  throw NoDisplayError("cannot open a display: " + reasons +
                       "; start the program from a running graphical session");
}

PlatformArguments::PlatformArguments(int argc, char** argv, const std::string& platform) {
  // For argc 3 that makes five strings: the program's name, the two added and the user's two.
  strings_.reserve(static_cast<std::size_t>(argc) + 2);
  strings_.emplace_back(argc > 0 ? argv[0] : "");
  strings_.emplace_back("-platform");
  strings_.push_back(platform);
  for (int i = 1; i < argc; ++i) strings_.emplace_back(argv[i]);
  // The pointers are taken only once all strings are in place, since a vector that grows moves
  // them, and short texts move along. strings_ must not change afterwards.
  for (std::string& text : strings_) values_.push_back(text.data());
  // argv ends with a null pointer, which count_ leaves out.
  values_.push_back(nullptr);
  count_ = static_cast<int>(strings_.size());
}
