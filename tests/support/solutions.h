#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "rules/magic_square.h"

// What the tests expect of the square, worked out here by brute force from its values alone,
// apart from the program's own code.
namespace solutions {

inline constexpr int Count = 86;  // what the instructions promise
inline constexpr int SumOfEach = 34;

using CellSet = std::array<int, 4>;  // four ascending cell indices, 0..15 in row order

// Every set of four cells adding up to 34, in the walk's order: lexicographic by cell index.
inline const std::vector<CellSet>& CellSets() {
  static const std::vector<CellSet> sets = [] {
    std::vector<CellSet> found;
    const auto& v = rules::SquareValues;
    for (int i = 0; i < 16; ++i)
      for (int j = i + 1; j < 16; ++j)
        for (int k = j + 1; k < 16; ++k)
          for (int l = k + 1; l < 16; ++l)
            if (v[i] + v[j] + v[k] + v[l] == SumOfEach) found.push_back({i, j, k, l});
    return found;
  }();
  return sets;
}

// "16, 3, 2,13": four values, each right-aligned in two characters.
inline std::string Listed(int a, int b, int c, int d) {
  std::array<char, 16> text{};
  std::snprintf(text.data(), text.size(), "%2d,%2d,%2d,%2d", a, b, c, d);
  return text.data();
}

// What the walk lists for each set: its values in cell order.
inline const std::vector<std::string>& WalkEntries() {
  static const std::vector<std::string> entries = [] {
    std::vector<std::string> texts;
    const auto& v = rules::SquareValues;
    for (const CellSet& s : CellSets()) texts.push_back(Listed(v[s[0]], v[s[1]], v[s[2]], v[s[3]]));
    return texts;
  }();
  return entries;
}

}  // namespace solutions
