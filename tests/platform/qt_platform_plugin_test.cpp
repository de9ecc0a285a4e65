/*
 * Checks how a platform plug-in for Qt is chosen, with no real display involved: a scripted
 * Machine answers the probes and counts them. The tests follow the three stages in turn, each on
 * its own. ReadPlatformRequest makes a PlatformRequest of the arguments and the environment,
 * ChoosePlatform makes one platform entry of that request and the probes or throws NoDisplayError,
 * and PlatformArguments puts the chosen entry into an argument list. The counts matter as much as
 * the results, since a display or plug-in folder that cannot affect the choice must not be asked
 * at all.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/desktop/startup/qt_platform_plugin.h"

namespace {

// A machine: which plug-ins Qt has, which displays are named and what each answers, and how
// often each was asked.
struct Machine {
  // With no arguments this is a machine on which everything works: both displays are named and
  // answer, and their plug-ins are installed. A test states only what differs from that.
  explicit Machine(std::set<std::string> installed = {"wayland", "wayland-egl", "xcb", "offscreen"},
                   std::string wayland = {}, std::string x = {})
      : plugins(std::move(installed)), waylandFault(std::move(wayland)), xFault(std::move(x)) {}

  // A set hands the names over sorted, the order in which the refusals list them: xcb, offscreen
  // and minimal are given below, and "minimal, offscreen, xcb" is expected.
  std::set<std::string> plugins;
  // Empty means that the display answers; any other text is the reason it does not, which a
  // refusal repeats word for word.
  std::string waylandFault;
  std::string xFault;
  // This and xDisplay say whether a display is named, not whether it answers. Probes copies both
  // into the request, so a test must change them before it calls Probes.
  bool waylandNamed = true;
  std::string xDisplay = ":9";
  // A key appears with its first probe, so an empty map means that nothing was asked, and
  // comparing the whole map also proves which probes never ran.
  std::map<std::string, int> asked;

  // The request is a copy made now, but the three probes hold a pointer to this machine and read
  // it when they are called, so the machine must outlive what is returned.
  DisplayProbes Probes(std::string requested = {}, bool fromArguments = false) {
    PlatformRequest request;
    request.platforms = std::move(requested);
    request.fromArguments = fromArguments;
    request.waylandNamed = waylandNamed;
    request.xDisplay = xDisplay;
    return {request,
            [this] {
              ++asked["plug-ins"];
              return std::vector<std::string>(plugins.begin(), plugins.end());
            },
            [this] {
              ++asked["wayland"];
              return waylandFault;
            },
            [this] {
              ++asked["x"];
              return xFault;
            }};
  }

  // Looking up plug-ins does not count as probing a display. The test uses contains because
  // operator[] would add the key, and so spoil the checks that compare the map.
  bool ProbedADisplay() const { return asked.contains("wayland") || asked.contains("x"); }
};

// These serve twice: as what a probe answers, and as the wording that the refusals further down
// must contain.
constexpr const char* DeadWayland = "no Wayland compositor answers at \"gone\"";
constexpr const char* DeadX = "the X display \":9\" cannot be opened";

// Empty faults mean displays that answer. The chosen field is the whole entry as it was requested,
// options included, not just the plug-in's name.
struct Case {
  const char* what;
  std::string requested;
  std::set<std::string> plugins;
  std::string waylandFault;
  std::string xFault;
  std::string chosen;
};

TEST(PlatformChoice, TriesWaylandThenXUnlessAPlatformIsRequested) {
  const std::set<std::string> all{"wayland", "wayland-egl", "xcb", "offscreen", "minimal"};
  const std::set<std::string> noWayland{"xcb", "offscreen"};
  // In the last case ";:XCB:;offscreen" splits at the semicolons into an empty part, ":XCB:" and
  // "offscreen". The empty part is skipped, ":XCB:" matches the plug-in xcb despite its case and
  // its empty option parts, and the entry comes back exactly as written.
  const Case cases[] = {
      {"both answer", "", all, "", "", "wayland"},
      {"no compositor", "", all, DeadWayland, "", "xcb"},
      {"no Wayland plug-in", "", noWayland, "", "", "xcb"},
      {"an other platform, never probed", "offscreen", all, DeadWayland, DeadX, "offscreen"},
      {"an other platform keeps its options", "minimal:a=1", all, DeadWayland, DeadX,
       "minimal:a=1"},
      {"a requested list, in its order", "xcb;wayland", all, "", "", "xcb"},
      {"a dead entry is passed over", "wayland:opt;xcb", all, DeadWayland, "", "xcb"},
      {"an entry keeps its options", "wayland:opt;xcb", all, "", "", "wayland:opt"},
      {"Wayland by another plug-in", "wayland-egl", all, "", DeadX, "wayland-egl"},
      {"Wayland by another plug-in is probed too", "wayland-egl;xcb", all, DeadWayland, "", "xcb"},
      {"the compositor is asked once for all its entries", "wayland;wayland-egl;xcb", all,
       DeadWayland, "", "xcb"},
      {"after a dead entry, Qt's", "xcb;offscreen", all, "", DeadX, "offscreen"},
      {"a missing plug-in is passed over, as Qt does", "nonsense;xcb", all, "", "", "xcb"},
      {"names as Qt reads them: any case, empty parts skipped", ";:XCB:;offscreen", all, "", "",
       ":XCB:"},
  };
  for (const Case& c : cases) {
    // A new machine for each case starts the counts from nothing.
    Machine machine(c.plugins, c.waylandFault, c.xFault);
    EXPECT_EQ(ChoosePlatform(machine.Probes(c.requested)), c.chosen) << c.what;
    // An answer has to be kept and used again: "wayland;wayland-egl;xcb" meets the dead compositor
    // in two entries, yet may ask it only once.
    for (const auto& [asked, times] : machine.asked) EXPECT_EQ(times, 1) << c.what << asked;
    // Compared by prefix because an entry may carry options, as "minimal:a=1" does. These
    // platforms need no display server, so they are chosen even where both displays are dead.
    if (c.requested.starts_with("offscreen") || c.requested.starts_with("minimal")) {
      EXPECT_FALSE(machine.ProbedADisplay()) << c.what;
    }
  }
}

TEST(PlatformChoice, ProbesADisplayAndLooksUpPlugInsOnlyOnceOneIsNamed) {
  Machine x;  // on X, the Wayland entry is passed over before any plug-in folder is read
  x.waylandNamed = false;
  x.waylandFault = DeadWayland;
  EXPECT_EQ(ChoosePlatform(x.Probes()), "xcb");
  // The missing "wayland" key is part of the check: a compositor that is not named must not be
  // asked.
  EXPECT_EQ(x.asked, (std::map<std::string, int>{{"plug-ins", 1}, {"x", 1}}));

  Machine wayland;  // likewise the X entry when only Wayland is named
  wayland.xDisplay.clear();
  // Here xcb is requested first, so only the empty display name can make the choice pass on to
  // wayland.
  EXPECT_EQ(ChoosePlatform(wayland.Probes("xcb;wayland")), "wayland");
  EXPECT_EQ(wayland.asked, (std::map<std::string, int>{{"plug-ins", 1}, {"wayland", 1}}));

  Machine none;
  none.waylandNamed = false;
  none.xDisplay.clear();
  // An empty request and one that spells out both displays must fail alike. Both use the same
  // machine, so the check after the loop covers the two together.
  for (const std::string requested : {"", "wayland;xcb"}) {
    EXPECT_THROW(ChoosePlatform(none.Probes(requested)), NoDisplayError) << requested;
  }
  EXPECT_TRUE(none.asked.empty());
}

// Gives the text of the refusal. If a platform is chosen instead, the test is marked as failed and
// the empty result fails the caller's comparison too; an exception of another type is passed on.
// The machine is taken by reference so that its counts remain for the caller to check.
std::string Refusal(Machine& machine, std::string requested = {}, bool fromArguments = false) {
  try {
    ChoosePlatform(machine.Probes(std::move(requested), fromArguments));
  } catch (const NoDisplayError& error) {
    return error.what();
  }
  ADD_FAILURE() << "a platform was chosen";
  return {};
}

// The opening and the closing advice depend on where the request came from: nowhere,
// QT_QPA_PLATFORM, or the -platform argument, which the third argument of Refusal selects. Between
// them stand the reasons, in the order the entries were tried.
TEST(PlatformChoice, RefusesInOneLineWhatWasTriedAndWhatToDo) {
  Machine dead({"wayland", "xcb"}, DeadWayland, DeadX);
  EXPECT_EQ(Refusal(dead),
            "cannot open a display: no Wayland compositor answers at \"gone\", and the X display "
            "\":9\" cannot be opened; start the program from a running graphical session");
  EXPECT_EQ(Refusal(dead, "wayland;xcb"),
            "cannot open the display that QT_QPA_PLATFORM=\"wayland;xcb\" asks for: no Wayland "
            "compositor answers at \"gone\", and the X display \":9\" cannot be opened; start the "
            "program from a running graphical session, or change QT_QPA_PLATFORM");
  EXPECT_EQ(Refusal(dead, "xcb", true),
            "cannot open the display that -platform \"xcb\" asks for: the X display \":9\" cannot "
            "be opened; start the program from a running graphical session, or change the "
            "-platform argument");

  // The compositor would answer here, but the plug-in for it is missing, and that is the reason to
  // be given.
  Machine bare({"xcb"}, "", DeadX);
  EXPECT_EQ(Refusal(bare, "wayland"),
            "cannot open the display that QT_QPA_PLATFORM=\"wayland\" asks for: Qt's platform "
            "plug-in \"wayland\" is not installed (installed: xcb); start the program from a "
            "running graphical session, or change QT_QPA_PLATFORM");
  // A missing plug-in settles the entry before its display is asked. This must be checked before
  // the loop below, where refusals on the same machine do reach the X display.
  EXPECT_FALSE(bare.ProbedADisplay());
  Machine lots({"xcb", "offscreen", "minimal"});
  EXPECT_EQ(Refusal(lots, "nonsense", true),
            "cannot open the display that -platform \"nonsense\" asks for: Qt's platform plug-in "
            "\"nonsense\" is not installed (installed: minimal, offscreen, xcb); start the program "
            "from a running graphical session, or change the -platform argument");
  EXPECT_FALSE(lots.ProbedADisplay());

  // With nothing requested the text names both variables; with one platform requested it names
  // only the variable which that platform needs.
  Machine none;
  none.waylandNamed = false;
  none.xDisplay.clear();
  EXPECT_EQ(Refusal(none),
            "no display to open (neither WAYLAND_DISPLAY nor DISPLAY is set); start the program "
            "from a graphical desktop session");
  EXPECT_EQ(Refusal(none, "wayland"),
            "cannot open the display that QT_QPA_PLATFORM=\"wayland\" asks for: WAYLAND_DISPLAY "
            "is not set; start the program from a running graphical session, or change "
            "QT_QPA_PLATFORM");
  // A display asked for twice is one fault, said once.
  EXPECT_EQ(Refusal(dead, "xcb;wayland;xcb"),
            "cannot open the display that QT_QPA_PLATFORM=\"xcb;wayland;xcb\" asks for: the X "
            "display \":9\" cannot be opened, and no Wayland compositor answers at \"gone\"; "
            "start the program from a running graphical session, or change QT_QPA_PLATFORM");
  // Adds requests whose wording is not compared above: ";" holds nothing but empty parts, and
  // "a;b" gives two missing plug-ins to report within one line.
  for (const std::string& line : {Refusal(dead), Refusal(bare), Refusal(bare, ";"),
                                  Refusal(lots, "a;b"), Refusal(none, "xcb")}) {
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
  }
}

struct RequestCase {
  const char* what;
  std::vector<std::string> arguments;
  std::map<std::string, std::string> environment;
  std::string platforms;
  bool fromArguments;
  std::string pluginPath;
  std::string xDisplay;
};

// Lays the arguments out as main receives them. The count is taken before the closing null is
// added, so it covers the name and the arguments only. The pointers lead into the caller's
// strings, which outlive the call. A variable that is not set reads as empty.
PlatformRequest Read(const std::vector<std::string>& arguments,
                     const std::map<std::string, std::string>& environment) {
  std::vector<const char*> argv{"VelmorsSquare"};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  const int argc = static_cast<int>(argv.size());
  argv.push_back(nullptr);
  return ReadPlatformRequest(argc, argv.data(), [&](const char* name) {
    const auto value = environment.find(name);
    return value != environment.end() ? value->second : std::string();
  });
}

TEST(PlatformRequest, ReadsQtsArgumentsAsQtDoesOverTheEnvironment) {
  const std::map<std::string, std::string> env{{"QT_QPA_PLATFORM", "xcb"},
                                               {"QT_QPA_PLATFORM_PLUGIN_PATH", "/env/plugins"},
                                               {"DISPLAY", ":1"}};
  // Two cases turn on which option takes which word. In "-platformtheme -platform -display :5" the
  // theme option consumes "-platform" as its value, so the platform stays xcb from the environment
  // and the display becomes :5. In "-display -platform xcb" the platform option and its value are
  // taken out first, which leaves -display without a name, so DISPLAY's :1 stands.
  const RequestCase cases[] = {
      {"the environment alone", {}, env, "xcb", false, "/env/plugins", ":1"},
      {"-platform wins", {"-platform", "wayland"}, env, "wayland", true, "/env/plugins", ":1"},
      {"with two dashes too",
       {"--platform", "offscreen"},
       env,
       "offscreen",
       true,
       "/env/plugins",
       ":1"},
      {"the last one wins",
       {"-platform", "a", "file", "-platform", "b"},
       env,
       "b",
       true,
       "/env/plugins",
       ":1"},
      {"-platform=x is not Qt's", {"-platform=wayland"}, env, "xcb", false, "/env/plugins", ":1"},
      {"-platform with nothing after it", {"-platform"}, env, "xcb", false, "/env/plugins", ":1"},
      {"-platformpluginpath wins",
       {"-platformpluginpath", "/mine"},
       env,
       "xcb",
       false,
       "/mine",
       ":1"},
      {"-display wins", {"-display", ":5"}, env, "xcb", false, "/env/plugins", ":5"},
      {"--display too", {"--display", ":5"}, env, "xcb", false, "/env/plugins", ":5"},
      {"-display without a name", {"-display"}, env, "xcb", false, "/env/plugins", ":1"},
      {"an empty -display leaves DISPLAY",
       {"-display", ""},
       env,
       "xcb",
       false,
       "/env/plugins",
       ":1"},
      {"-display names one without DISPLAY", {"-display", ":5"}, {}, "", false, "", ":5"},
      {"a value is not an option",
       {"-platformtheme", "-platform", "-display", ":5"},
       env,
       "xcb",
       false,
       "/env/plugins",
       ":5"},
      {"xcb reads what QGuiApplication leaves",
       {"-display", "-platform", "xcb"},
       env,
       "xcb",
       true,
       "/env/plugins",
       ":1"},
      {"nothing", {}, {}, "", false, "", ""},
  };
  for (const RequestCase& c : cases) {
    const PlatformRequest request = Read(c.arguments, c.environment);
    EXPECT_EQ(request.platforms, c.platforms) << c.what;
    EXPECT_EQ(request.fromArguments, c.fromArguments) << c.what;
    EXPECT_EQ(request.pluginPath, c.pluginPath) << c.what;
    EXPECT_EQ(request.xDisplay, c.xDisplay) << c.what;
    // No case above sets a Wayland variable, so none may report one.
    EXPECT_FALSE(request.waylandNamed) << c.what;
  }
  // Either variable is enough by itself to name a compositor.
  for (const char* variable : {"WAYLAND_DISPLAY", "WAYLAND_SOCKET"}) {
    EXPECT_TRUE(Read({}, {{variable, "x"}}).waylandNamed) << variable;
  }
}

TEST(PlatformArguments, PutTheChoiceAfterTheProgramsNameInPlaceOfTheUsersPlatform) {
  // Each pair holds the user's arguments and what must be left of them after the choice. From
  // "--platform x -display :5 -platform y" both platform options go with their values, giving
  // "VelmorsSquare -platform wayland -display :5". A last "-platform" without a value goes too,
  // while "-platform=x" stays, as it is not Qt's option.
  const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> cases{
      {{}, {}},
      {{"-platform", "offscreen"}, {}},
      {{"--platform", "x", "-display", ":5", "-platform", "y"}, {"-display", ":5"}},
      {{"-platform"}, {}},
      {{"-platform=x", "-platformpluginpath", "/p"}, {"-platform=x", "-platformpluginpath", "/p"}},
  };
  for (const auto& [given, kept] : cases) {
    std::vector<std::string> strings{"VelmorsSquare"};
    strings.insert(strings.end(), given.begin(), given.end());
    // Points into the strings above, so that vector must not grow from here on.
    std::vector<char*> argv;
    for (std::string& text : strings) argv.push_back(text.data());
    argv.push_back(nullptr);
    PlatformArguments arguments(static_cast<int>(strings.size()), argv.data(), "wayland");

    std::vector<std::string> expected{"VelmorsSquare", "-platform", "wayland"};
    expected.insert(expected.end(), kept.begin(), kept.end());
    ASSERT_EQ(arguments.Count(), static_cast<int>(expected.size()));
    EXPECT_EQ(std::vector<std::string>(arguments.Values(), arguments.Values() + arguments.Count()),
              expected);
    // The list must end in a null that Count leaves out, as main's own does.
    EXPECT_EQ(arguments.Values()[arguments.Count()], nullptr);
  }
}

}  // namespace
