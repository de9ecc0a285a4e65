#include "platform/desktop/startup/qt_platform_plugin.h"

#include <xcb/xcb.h>

#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/desktop/display/display.h"
#include "platform/desktop/display/wayland_client.h"
#include "platform/desktop/qt_private.h"

namespace {

constexpr std::chrono::milliseconds ProbeBound{1000};
constexpr std::string_view NoWaylandDisplay = "WAYLAND_DISPLAY is not set";
constexpr std::string_view NoXDisplay = "DISPLAY is not set";

// QGuiApplication's start-up options that take the next argument; with none left it drops the
// option. -geometry, -title and -icon take one too, but only on xcb, which is chosen later
// than this reads: they are read as taking none.
constexpr std::array<std::string_view, 6> GuiValueOptions{
    "-platform",        "-platformpluginpath", "-platformtheme",
    "-qwindowgeometry", "-qwindowtitle",       "-qwindowicon",
};
// xcb's, read from what QGuiApplication leaves, and only where a value follows.
constexpr std::array<std::string_view, 3> XcbValueOptions{"-display", "-name", "-visual"};

template <std::size_t Size>
bool Among(const std::array<std::string_view, Size>& options, std::string_view name) {
  return std::find(options.begin(), options.end(), name) != options.end();
}

// Qt reads "--name" as "-name".
std::string_view OptionName(const char* argument) {
  std::string_view name = argument;
  if (name.starts_with("--")) name.remove_prefix(1);
  return name;
}

// The options on a command line that decide the platform, as Qt reads them: QGuiApplication's
// first, then xcb's among the arguments it leaves; a later one overrides an earlier one.
struct QtCommandLine {
  std::optional<std::string> platform;
  std::optional<std::string> pluginPath;
  std::optional<std::string> display;
  // By position: a -platform option, or its value.
  std::vector<bool> platformOption;
};

QtCommandLine ReadQtCommandLine(int argc, const char* const* argv) {
  QtCommandLine line;
  line.platformOption.assign(static_cast<std::size_t>(std::max(argc, 0)), false);
  std::vector<int> left;
  for (int i = 1; i < argc; ++i) {
    if (argv[i] == nullptr) continue;
    const std::string_view name = OptionName(argv[i]);
    if (argv[i][0] != '-' || !Among(GuiValueOptions, name)) {
      left.push_back(i);
      continue;
    }
    const bool isPlatform = name == "-platform";
    line.platformOption[static_cast<std::size_t>(i)] = isPlatform;
    if (++i == argc) break;
    line.platformOption[static_cast<std::size_t>(i)] = isPlatform;
    if (isPlatform) line.platform = argv[i];
    if (name == "-platformpluginpath") line.pluginPath = argv[i];
  }
  for (std::size_t k = 0; k + 1 < left.size(); ++k) {
    const std::string_view name = OptionName(argv[left[k]]);
    if (!Among(XcbValueOptions, name)) continue;
    ++k;
    if (name == "-display") line.display = argv[left[k]];
  }
  return line;
}

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The plug-in an entry names, as Qt finds it: before the options, in lower case; Qt skips empty
// parts.
std::string PluginName(const std::string& entry) {
  const auto start = entry.find_first_not_of(':');
  if (start == std::string::npos) return {};
  return Lower(entry.substr(start, entry.find(':', start) - start));
}

bool IsWayland(const std::string& name) { return name.starts_with("wayland"); }
bool IsX(const std::string& name) { return name == "xcb"; }

// The entries that name a plug-in.
std::vector<std::string> Entries(const std::string& list) {
  std::vector<std::string> entries;
  std::string::size_type start = 0;
  while (start <= list.size()) {
    const auto end = std::min(list.find(';', start), list.size());
    std::string entry = list.substr(start, end - start);
    if (!PluginName(entry).empty()) entries.push_back(std::move(entry));
    start = end + 1;
  }
  return entries;
}

// libwayland reports a failed connection on standard error itself; while probing, the program
// says so in its own line instead. Otherwise it writes as libwayland's own handler does.
std::atomic<bool> probingWayland{false};

void WaylandLog(const char* format, va_list arguments) {
  if (!probingWayland.load()) std::vfprintf(stderr, format, arguments);
}

std::string WaylandFault() {
  // The descriptor a compositor hands to a client it starts can be used once only: Qt's.
  if (!Variable("WAYLAND_SOCKET").empty()) return {};
  wayland::log_set_handler_client(&WaylandLog);
  probingWayland = true;
  const std::unique_ptr<wl_display, decltype(&wayland::display_disconnect)> display(
      wayland::display_connect(nullptr), &wayland::display_disconnect);
  const bool answers = display != nullptr && WaylandRoundTrip(display.get(), ProbeBound);
  probingWayland = false;
  if (answers) return {};
  return "no Wayland compositor answers at \"" + Variable("WAYLAND_DISPLAY") + "\"";
}

std::string XFault(const std::string& name) {
  const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> probe(
      xcb_connect(name.c_str(), nullptr), &xcb_disconnect);
  if (xcb_connection_has_error(probe.get()) == 0) return {};
  return "the X display \"" + name + "\" cannot be opened";
}

// Qt's own list, which it then loads the chosen plug-in by: the folders are read once, here.
// Read before the application exists, it leaves out a "platforms" folder beside the program,
// which Qt would search after its own.
std::vector<std::string> PlatformPlugins(const std::string& folder) {
  std::vector<std::string> names;
  const QStringList keys = QPlatformIntegrationFactory::keys(QString::fromStdString(folder));
  for (const QString& key : keys) {
    // A plug-in found in the folder comes with the folder's name after a space.
    names.push_back(Lower(key.section(u' ', 0, 0).toStdString()));
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

std::string PluginFault(const std::string& name, const std::vector<std::string>& installed) {
  std::string list;
  for (const std::string& plugin : installed) list += (list.empty() ? "" : ", ") + plugin;
  return "Qt's platform plug-in \"" + name +
         "\" is not installed (installed: " + (list.empty() ? "none" : list) + ")";
}

// A probe's answer, asked for once, when first needed.
template <typename Answer>
const Answer& Ask(std::optional<Answer>& answer, const std::function<Answer()>& probe) {
  if (!answer) answer = probe();
  return *answer;
}

}  // namespace

PlatformRequest ReadPlatformRequest(int argc, const char* const* argv,
                                    const std::function<std::string(const char* name)>& variable) {
  const QtCommandLine line = ReadQtCommandLine(argc, argv);
  PlatformRequest request;
  request.fromArguments = line.platform.has_value();
  request.platforms = line.platform.value_or(variable("QT_QPA_PLATFORM"));
  request.pluginPath = line.pluginPath.value_or(variable("QT_QPA_PLATFORM_PLUGIN_PATH"));
  request.waylandNamed =
      !variable("WAYLAND_DISPLAY").empty() || !variable("WAYLAND_SOCKET").empty();
  // An empty -display leaves xcb on DISPLAY.
  request.xDisplay = line.display.value_or("");
  if (request.xDisplay.empty()) request.xDisplay = variable("DISPLAY");
  return request;
}

DisplayProbes SystemDisplayProbes(int argc, const char* const* argv) {
  PlatformRequest request = ReadPlatformRequest(argc, argv, &Variable);
  return {request, [folder = request.pluginPath] { return PlatformPlugins(folder); }, &WaylandFault,
          [name = request.xDisplay] { return XFault(name); }};
}

std::string ChoosePlatform(const DisplayProbes& probes) {
  const PlatformRequest& request = probes.request;
  std::vector<std::string> entries = Entries(request.platforms);
  const bool requested = !entries.empty();
  if (!requested) entries = {"wayland", "xcb"};
  std::optional<std::vector<std::string>> plugins;
  std::optional<std::string> waylandFault;
  std::optional<std::string> xFault;
  std::vector<std::string> faults;
  for (const std::string& entry : entries) {
    const std::string name = PluginName(entry);
    std::string fault;
    if (IsWayland(name) && !request.waylandNamed) {
      fault = NoWaylandDisplay;
    } else if (IsX(name) && request.xDisplay.empty()) {
      fault = NoXDisplay;
    } else if (const auto& names = Ask(plugins, probes.plugins);
               std::find(names.begin(), names.end(), name) == names.end()) {
      fault = PluginFault(name, names);
    } else if (IsWayland(name)) {
      fault = Ask(waylandFault, probes.waylandFault);
    } else if (IsX(name)) {
      fault = Ask(xFault, probes.xFault);
    }
    if (fault.empty()) return entry;
    if (std::find(faults.begin(), faults.end(), fault) == faults.end()) faults.push_back(fault);
  }

  if (!requested &&
      faults == std::vector<std::string>{std::string(NoWaylandDisplay), std::string(NoXDisplay)}) {
    throw NoDisplayError(
        "no display to open (neither WAYLAND_DISPLAY nor DISPLAY is set); start the program "
        "from a graphical desktop session");
  }
  std::string reasons;
  for (const std::string& fault : faults) reasons += (reasons.empty() ? "" : ", and ") + fault;
  if (requested) {
    const std::string asking = request.fromArguments
                                   ? "-platform \"" + request.platforms + "\""
                                   : "QT_QPA_PLATFORM=\"" + request.platforms + "\"";
    throw NoDisplayError("cannot open the display that " + asking + " asks for: " + reasons +
                         "; start the program from a running graphical session, or change " +
                         (request.fromArguments ? "the -platform argument" : "QT_QPA_PLATFORM"));
  }
  throw NoDisplayError("cannot open a display: " + reasons +
                       "; start the program from a running graphical session");
}

PlatformArguments::PlatformArguments(int argc, char** argv, const std::string& platform) {
  const std::vector<bool> taken = ReadQtCommandLine(argc, argv).platformOption;
  strings_.reserve(static_cast<std::size_t>(argc) + 2);
  strings_.emplace_back(argc > 0 ? argv[0] : "");
  strings_.emplace_back("-platform");
  strings_.push_back(platform);
  for (int i = 1; i < argc; ++i) {
    if (!taken[static_cast<std::size_t>(i)]) strings_.emplace_back(argv[i]);
  }
  for (std::string& text : strings_) values_.push_back(text.data());
  values_.push_back(nullptr);
  count_ = static_cast<int>(strings_.size());
}
