/*
 * Builds the game's messages: those with padded numbers go through one snprintf helper, the others
 * are joined from strings.
 */
#include "rules/texts.h"

#include <array>
#include <cstdio>

namespace rules {

namespace {

// Integers are at most a few digits here, so a small fixed buffer always suffices.
template <typename... Args>
std::string Format(const char* pattern, Args... args) {
  std::array<char, 64> buffer{};
  // A negative length means a formatting error and gives an empty text; a result too long for the
  // buffer is cut, still null-terminated.
  const int length = std::snprintf(buffer.data(), buffer.size(), pattern, args...);
  return length < 0 ? std::string() : std::string(buffer.data());
}

}  // namespace

std::string CombinationText(int a, int b, int c, int d) {
  // The form looks this text up among earlier finds, so it sorts the values first.
  return Format("%2d,%2d,%2d,%2d", a, b, c, d);
}

std::string SorryText(int a, int b, int c, int d, int total) {
  return Format("Sorry, %2d+%2d+%2d+%2d = %d", a, b, c, d, total);
}

std::string AlreadyFoundText(std::string_view combination) {
  return "Solution " + std::string(combination) + " already found";
}

std::string CountMessage(int count) {
  return std::to_string(count) + (count == 1 ? " user solution found" : " user solutions");
}

std::string FindNumberText(int find) { return Format("#%d", find); }

}  // namespace rules
