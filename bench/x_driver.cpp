// Drives the real program on its X server as a user does, with XTest input, and watches what
// the server shows through the DAMAGE extension: the benchmark's pick and walk figures on X
// (run_benchmarks.py starts the server and the program).
//
//   x_driver window=ID pid=PID grid=X,Y,W,H label=X,Y,W,H button=X,Y picks=X,Y;X,Y;...
//            walks=N finds=N pauses=real|none
//
// Positions are in the window's pixels. Each pick is a press, held until the press's repaint is
// over, and a release, timed from the moment it is sent to the moment the server reports the
// grid drawn again, and to the last drawing anywhere in the window before a quiet spell (the
// whole pick: the grid and whatever else it changed); the picked cell is then read back to
// check that it shows the pick. Each walk
// is a click on the button (see Walk for its finds and its end); its CPU time is the program's,
// all its threads (the scheduler's account in /proc), from the click to the quiet after the walk.
// Prints one line for the picks and one a walk:
//   picks=N marked=N pick_us=U,U,... done_us=U,U,...
//   walk=K cpu_ms=C finds=N find_ms=T,T,...   (times from the click)

#include <poll.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <dirent.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto Patience = 10s;       // for anything the program is asked to show
constexpr auto PressSettles = 30ms;  // no drawing for this long: the press is shown
constexpr auto FindsApart = 300ms;   // a drawing of the label this long after the last: a find
constexpr auto WalkSettles = 200ms;  // no drawing for this long after the walk's end
constexpr std::uint32_t PickedFace = 0x00ff00;  // lime

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool Meets(const xcb_rectangle_t& r) const {
    return r.x < x + w && x < r.x + r.width && r.y < y + h && y < r.y + r.height;
  }
};

struct Point {
  int x = 0, y = 0;
};

std::vector<int> Numbers(const std::string& text) {
  std::vector<int> numbers;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, ',')) numbers.push_back(std::stoi(part));
  return numbers;
}

Rect ToRect(const std::string& text) {
  const std::vector<int> n = Numbers(text);
  if (n.size() != 4) throw std::runtime_error("a rectangle is X,Y,W,H: " + text);
  return {n[0], n[1], n[2], n[3]};
}

Point ToPoint(const std::string& text) {
  const std::vector<int> n = Numbers(text);
  if (n.size() != 2) throw std::runtime_error("a point is X,Y: " + text);
  return {n[0], n[1]};
}

double Milliseconds(Clock::duration span) {
  return std::chrono::duration<double, std::milli>(span).count();
}

// The CPU time of every thread of the process so far: the scheduler's own account, in ns.
double ProcessCpuMs(int pid) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  struct Close {
    void operator()(DIR* folder) const { closedir(folder); }
  };
  const std::unique_ptr<DIR, Close> folder(opendir(tasks.c_str()));
  if (!folder) throw std::runtime_error("no such process: " + std::to_string(pid));
  double total = 0;
  while (const dirent* entry = readdir(folder.get())) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
    double ns = 0;
    if (stat >> ns) total += ns;
  }
  return total / 1e6;
}

class XServer {
 public:
  explicit XServer(xcb_window_t window) : connection_(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(connection_) != 0) throw std::runtime_error("no X display");
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    window_ = window;
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection_, &xcb_damage_id);
    if (damage == nullptr || damage->present == 0) throw std::runtime_error("no DAMAGE extension");
    damageEvent_ = damage->first_event + XCB_DAMAGE_NOTIFY;
    std::free(xcb_damage_query_version_reply(connection_,
                                             xcb_damage_query_version(connection_, 1, 1), nullptr));
    const xcb_damage_damage_t watch = xcb_generate_id(connection_);
    xcb_damage_create(connection_, watch, window_, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    auto* where = xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, window_, root_, 0, 0), nullptr);
    if (where == nullptr) throw std::runtime_error("the window is gone");
    origin_ = {where->dst_x, where->dst_y};
    std::free(where);
  }
  ~XServer() { xcb_disconnect(connection_); }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  void MoveTo(Point at) {
    Input(XCB_MOTION_NOTIFY, 0, at);
    Sync();
  }
  void Press(Point at) { Input(XCB_BUTTON_PRESS, 1, at); }
  void Release(Point at) { Input(XCB_BUTTON_RELEASE, 1, at); }

  // Waits for the server to report drawing that meets the area; returns when, or nothing when
  // `within` passed first.
  std::optional<Clock::time_point> Drawn(const Rect& area, Clock::duration within) {
    const auto deadline = Clock::now() + within;
    for (;;) {
      while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        const auto now = Clock::now();
        const bool meets = (event->response_type & 0x7f) == damageEvent_ &&
                           area.Meets(reinterpret_cast<xcb_damage_notify_event_t*>(event)->area);
        std::free(event);
        if (meets) return now;
      }
      if (xcb_connection_has_error(connection_) != 0) throw std::runtime_error("X connection lost");
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return std::nullopt;
      pollfd entry{xcb_get_file_descriptor(connection_), POLLIN, 0};
      poll(&entry, 1, static_cast<int>(left.count()));
    }
  }

  // Returns once nothing in the area has been drawn for `quiet`.
  void Settle(const Rect& area, Clock::duration quiet) {
    while (Drawn(area, quiet)) {
    }
  }

  std::uint32_t Pixel(Point at) {
    auto* image = xcb_get_image_reply(
        connection_,
        xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, static_cast<int16_t>(at.x),
                      static_cast<int16_t>(at.y), 1, 1, ~0U),
        nullptr);
    if (image == nullptr) throw std::runtime_error("cannot read the window");
    std::uint32_t pixel = 0;
    const uint8_t* data = xcb_get_image_data(image);
    if (xcb_get_image_data_length(image) >= 3) pixel = data[2] << 16 | data[1] << 8 | data[0];
    std::free(image);
    return pixel;
  }

 private:
  void Input(uint8_t type, uint8_t detail, Point at) {
    xcb_test_fake_input(connection_, type, detail, XCB_CURRENT_TIME, root_,
                        static_cast<int16_t>(origin_.x + at.x),
                        static_cast<int16_t>(origin_.y + at.y), 0);
    xcb_flush(connection_);
  }
  void Sync() {
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
  }

  xcb_connection_t* connection_;
  xcb_window_t root_ = 0;
  xcb_window_t window_ = 0;
  uint8_t damageEvent_ = 0;
  Point origin_;
};

std::string Joined(const std::vector<double>& values, const char* format) {
  std::string text;
  for (const double value : values) {
    char number[32];
    std::snprintf(number, sizeof number, format, value);
    if (!text.empty()) text += ',';
    text += number;
  }
  return text;
}

void Picks(XServer& x, const Rect& grid, const std::vector<Point>& cells) {
  const Rect everything{0, 0, 1 << 14, 1 << 14};
  std::vector<double> gridTimes;
  std::vector<double> doneTimes;
  int marked = 0;
  for (const Point cell : cells) {
    x.MoveTo(cell);
    x.Press(cell);
    if (!x.Drawn(grid, Patience)) throw std::runtime_error("the grid did not show the press");
    x.Settle(everything, PressSettles);
    const auto sent = Clock::now();
    x.Release(cell);
    const auto drawn = x.Drawn(grid, Patience);
    if (!drawn) throw std::runtime_error("the grid did not show the pick");
    // Whatever else the pick changes (a list, a message) may be drawn before the grid or after.
    auto done = *drawn;
    while (const auto later = x.Drawn(everything, PressSettles)) done = *later;
    gridTimes.push_back(Milliseconds(*drawn - sent) * 1000);
    doneTimes.push_back(Milliseconds(done - sent) * 1000);
    marked += x.Pixel({cell.x - 12, cell.y - 12}) == PickedFace ? 1 : 0;
  }
  std::printf("picks=%zu marked=%d pick_us=%s done_us=%s\n", cells.size(), marked,
              Joined(gridTimes, "%.1f").c_str(), Joined(doneTimes, "%.1f").c_str());
}

// A walk with the program's real pauses: each find is the first drawing of the label after a
// quiet spell, and the walk is over when the button is drawn again after the last find. Without
// pauses (a program with a virtual clock), every find follows the last at once: the walk is over
// when nothing has been drawn for a while, and each drawing of the label counts as a find.
void Walk(XServer& x, int walk, int pid, const Rect& label, Point button, std::size_t expected,
          bool paused) {
  const Rect buttonArea{button.x - 2, button.y - 2, 4, 4};
  const Rect everything{0, 0, 1 << 14, 1 << 14};
  x.MoveTo(button);
  x.Settle(everything, WalkSettles);  // the hover's drawing is not the walk's
  const double cpuBefore = ProcessCpuMs(pid);
  const auto clicked = Clock::now();
  x.Press(button);
  x.Release(button);
  std::vector<double> finds;
  auto last = clicked - FindsApart;
  while (finds.size() < expected) {
    const auto drawn = x.Drawn(label, paused ? 2 * Patience : WalkSettles);
    if (!drawn) break;
    if (!paused || *drawn - last >= FindsApart) finds.push_back(Milliseconds(*drawn - clicked));
    last = *drawn;
  }
  if (finds.size() < expected) {
    throw std::runtime_error("the walk showed " + std::to_string(finds.size()) + " finds");
  }
  if (paused && !x.Drawn(buttonArea, Patience)) throw std::runtime_error("the walk did not end");
  x.Settle(everything, WalkSettles);
  const double cpu = ProcessCpuMs(pid) - cpuBefore;
  std::printf("walk=%d cpu_ms=%.2f finds=%zu find_ms=%s\n", walk, cpu, finds.size(),
              Joined(finds, "%.3f").c_str());
}

}  // namespace

int main(int argc, char* argv[]) {
  try {
    std::map<std::string, std::string> args;
    for (int i = 1; i < argc; ++i) {
      const std::string arg = argv[i];
      const auto equals = arg.find('=');
      if (equals == std::string::npos) throw std::runtime_error("arguments are NAME=VALUE");
      args[arg.substr(0, equals)] = arg.substr(equals + 1);
    }
    XServer x(static_cast<xcb_window_t>(std::stoul(args.at("window"), nullptr, 0)));
    const Rect grid = ToRect(args.at("grid"));
    std::vector<Point> cells;
    std::stringstream picks(args.at("picks"));
    std::string pick;
    while (std::getline(picks, pick, ';')) cells.push_back(ToPoint(pick));
    Picks(x, grid, cells);
    std::fflush(stdout);
    const bool paused = args.at("pauses") == "real";
    for (int walk = 1; walk <= std::stoi(args.at("walks")); ++walk) {
      Walk(x, walk, std::stoi(args.at("pid")), ToRect(args.at("label")), ToPoint(args.at("button")),
           std::stoul(args.at("finds")), paused);
      std::fflush(stdout);
    }
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "x_driver: %s\n", error.what());
    return 1;
  }
}
