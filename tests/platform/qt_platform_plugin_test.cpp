#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/desktop/qt_platform_plugin.h"

namespace {

// A machine: which plug-ins Qt has, what each display answers, and how often it was asked.
struct Machine {
  std::set<std::string> plugins{"wayland", "wayland-egl", "xcb", "offscreen"};
  std::string waylandFault;
  std::string xFault;
  std::map<std::string, int> asked;

  DisplayProbes Probes(std::string requested = {}) {
    return {std::move(requested),
            [this](const std::string& name) { return plugins.contains(name); },
            [this] {
              ++asked["wayland"];
              return waylandFault;
            },
            [this] {
              ++asked["x"];
              return xFault;
            }};
  }
};

constexpr const char* DeadWayland = "no Wayland compositor answers at \"gone\"";
constexpr const char* DeadX = "the X display \":9\" cannot be opened";

struct Case {
  const char* what;
  std::string requested;
  std::set<std::string> plugins;
  std::string waylandFault;
  std::string xFault;
  std::string chosen;
};

TEST(PlatformChoice, TriesWaylandThenXUnlessAPlatformIsRequested) {
  const std::set<std::string> all{"wayland", "wayland-egl", "xcb", "offscreen"};
  const std::set<std::string> noWayland{"xcb", "offscreen"};
  const Case cases[] = {
      {"both answer", "", all, "", "", "wayland"},
      {"no compositor", "", all, DeadWayland, "", "xcb"},
      {"no Wayland plug-in", "", noWayland, "", "", "xcb"},
      {"an other platform, never probed", "offscreen", all, DeadWayland, DeadX, "offscreen"},
      {"a requested list, in its order", "xcb;wayland", all, "", "", "xcb"},
      {"a dead entry is passed over", "wayland:opt;xcb", all, DeadWayland, "", "xcb"},
      {"an entry keeps its options", "wayland:opt;xcb", all, "", "", "wayland:opt"},
      {"Wayland by another plug-in", "wayland-egl", all, "", DeadX, "wayland-egl"},
      {"after a dead entry, Qt's", "xcb;offscreen", all, "", DeadX, "offscreen"},
  };
  for (const Case& c : cases) {
    Machine machine{c.plugins, c.waylandFault, c.xFault, {}};
    EXPECT_EQ(ChoosePlatform(machine.Probes(c.requested)), c.chosen) << c.what;
    for (const auto& [display, times] : machine.asked) EXPECT_EQ(times, 1) << c.what << display;
    if (c.requested == "offscreen") {
      EXPECT_TRUE(machine.asked.empty()) << c.what;
    }
  }
}

std::string Refusal(Machine& machine, std::string requested = {}) {
  try {
    ChoosePlatform(machine.Probes(std::move(requested)));
  } catch (const NoDisplayError& error) {
    return error.what();
  }
  ADD_FAILURE() << "a platform was chosen";
  return {};
}

TEST(PlatformChoice, RefusesInOneLineWhatWasTriedAndWhatToDo) {
  Machine dead{{"wayland", "xcb"}, DeadWayland, DeadX, {}};
  EXPECT_EQ(Refusal(dead),
            "cannot open a display: no Wayland compositor answers at \"gone\", and the X display "
            "\":9\" cannot be opened; start the program from a running graphical session");
  EXPECT_EQ(Refusal(dead, "wayland;xcb"),
            "cannot open the display that QT_QPA_PLATFORM=\"wayland;xcb\" asks for: no Wayland "
            "compositor answers at \"gone\", and the X display \":9\" cannot be opened; start the "
            "program from a running graphical session, or change QT_QPA_PLATFORM");

  Machine bare{{"xcb"}, "", DeadX, {}};
  EXPECT_EQ(Refusal(bare, "wayland"),
            "cannot open the display that QT_QPA_PLATFORM=\"wayland\" asks for: Qt's platform "
            "plug-in \"wayland\" is not installed; start the program from a running graphical "
            "session, or change QT_QPA_PLATFORM");
  EXPECT_TRUE(bare.asked.empty());
  for (const std::string& line : {Refusal(dead), Refusal(bare), Refusal(bare, ";")}) {
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
  }
}

TEST(PlatformArguments, PutThePlatformAfterTheProgramsName) {
  std::string program = "VelmorsSquare";
  std::string own = "-platform";
  std::string given = "offscreen";
  char* argv[] = {program.data(), own.data(), given.data(), nullptr};
  PlatformArguments arguments(3, argv, "wayland");
  ASSERT_EQ(arguments.Count(), 5);
  const std::vector<std::string> values(arguments.Values(), arguments.Values() + 5);
  EXPECT_EQ(values, (std::vector<std::string>{"VelmorsSquare", "-platform", "wayland", "-platform",
                                              "offscreen"}));
  EXPECT_EQ(arguments.Values()[5], nullptr);
}

}  // namespace
