#pragma once

#include <string>
#include <string_view>

// The game's own texts and how they are formatted.
namespace rules {

inline constexpr std::string_view ShowMeCaption = "Show me";
inline constexpr std::string_view StopCaption = "Stop";

// Four values, each right-aligned in two characters, comma separated: " 2, 3,13,16".
std::string CombinationText(int a, int b, int c, int d);

// "Sorry, 16+ 3+ 2+ 5 = 26"
std::string SorryText(int a, int b, int c, int d, int total);

// "Solution  2, 3,13,16 already found"
std::string AlreadyFoundText(std::string_view combination);

// "1 user solution found", "2 user solutions", ...
std::string CountMessage(int count);

// "#7"
std::string FindNumberText(int find);

}  // namespace rules
