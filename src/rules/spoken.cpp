/*
 * Builds the sentences for screen readers as plain strings, keeping no state: the caller passes in
 * the values, counts and texts.
 */
#include "rules/spoken.h"

#include <numeric>

#include "rules/magic_square.h"
#include "rules/texts.h"

namespace rules {

std::string SpokenValues(std::span<const int> values) {
  std::string spoken;
  for (const int value : values) {
    if (!spoken.empty()) spoken += ", ";
    spoken += std::to_string(value);
  }
  return spoken;
}

std::string SolutionFound(std::span<const int> values) {
  return "New solution: " + SpokenValues(values);
}

std::string NewSolutionNews(std::span<const int> values, int count) {
  std::string news = SolutionFound(values) + ". " + CountMessage(count) + ".";
  // Equality, not >=, so the offer is told at the 20th solution and not again at the 21st.
  if (count == RevealThreshold) news += " Show me is on offer now, after the square.";
  return news;
}

std::string StatusNews(const std::string& shown, const std::string& lastResult,
                       std::span<const int> picked) {
  std::string news = shown;
  auto add = [&news](const std::string& part) {
    if (!news.empty()) news += ". ";
    news += part;
  };
  // Skipped while the bar itself shows the result, which would otherwise be read twice. With "2
  // user solutions" shown and 16 and 3 picked, the text ends "Picked so far: 16, 3, total 19".
  if (!lastResult.empty() && lastResult != shown) add("Last: " + lastResult);
  if (!picked.empty()) {
    add("Picked so far: " + SpokenValues(picked) + ", total " +
        std::to_string(std::accumulate(picked.begin(), picked.end(), 0)));
  }
  return news;
}

// "One a second" is fixed text that matches WalkPauseMs at 1000; change them together.
std::string WalkStartNews() {
  return "Showing " + std::to_string(SolutionCount) + " solutions, one a second. Space stops.";
}

std::string WalkFindNews(int find, std::span<const int> values) {
  return FindNumberText(find) + ": " + SpokenValues(values);
}

std::string WalkEndNews() {
  return "All " + std::to_string(SolutionCount) + " solutions shown, listed in All solutions.";
}

std::string WalkStoppedNews(int find) {
  return "Stopped at " + FindNumberText(find) + ", listed in All solutions.";
}

}  // namespace rules
