#include "rules/magic_square.h"

#include <utility>

namespace rules {

void ExchangeSortAscending(std::span<int> values) {
  for (std::size_t i = 0; i + 1 < values.size(); ++i) {
    for (std::size_t j = i + 1; j < values.size(); ++j) {
      if (values[j] < values[i]) std::swap(values[i], values[j]);
    }
  }
}

std::vector<CellSet> AllSolutionCellSets() {
  std::vector<CellSet> sets;
  for (int i = 0; i < CellCount - 3; ++i)
    for (int j = i + 1; j < CellCount - 2; ++j)
      for (int k = j + 1; k < CellCount - 1; ++k)
        for (int l = k + 1; l < CellCount; ++l)
          if (SquareValues[i] + SquareValues[j] + SquareValues[k] + SquareValues[l] == MagicSum)
            sets.push_back({i, j, k, l});
  return sets;
}

}  // namespace rules
