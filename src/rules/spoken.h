#pragma once

#include <span>
#include <string>
#include <string_view>

// What a screen reader is told besides what the window shows: how to play, what each pick
// came to, and how a walk goes. Said as a person would say it, numbers apart.
namespace rules {

// Told once at start, and read again with the status bar.
inline constexpr std::string_view HowToPlay =
    "Pick four numbers that add up to 34. Each move with the arrow keys, Home, End or the page "
    "keys picks the number moved to. Solutions are listed after the square.";

// What a screen reader says of a cell of the set being picked, and of the one whose repeated pick
// was just refused.
inline constexpr std::string_view PickedState = "picked";
inline constexpr std::string_view RefusedPickState = "already picked";

// "2, 3, 13, 16"
std::string SpokenValues(std::span<const int> values);

// "New solution: 2, 3, 13, 16"
std::string SolutionFound(std::span<const int> values);
// A new solution: "New solution: 2, 3, 13, 16. 2 user solutions.", and once there are enough,
// that the walk is on offer.
std::string NewSolutionNews(std::span<const int> values, int count);

// What the status bar reads besides what it shows: the last result while it shows another
// text, and the set picked so far with its total.
std::string StatusNews(const std::string& shown, const std::string& lastResult,
                       std::span<const int> picked);

// The walk: its start, the finds told (one in WalkNewsEvery, so that speech keeps up with the
// screen), its end, and a stop.
inline constexpr int WalkNewsEvery = 10;
std::string WalkStartNews();
std::string WalkFindNews(int find, std::span<const int> values);
std::string WalkEndNews();
std::string WalkStoppedNews(int find);

}  // namespace rules
