/*
 * Sorts a span of integers in place.
 */
#include "rules/magic_square.h"

#include <utility>

namespace rules {

void ExchangeSortAscending(std::span<int> values) {
  // Written as i + 1 because size() - 1 would wrap around for an empty span.
  for (std::size_t i = 0; i + 1 < values.size(); ++i) {
    for (std::size_t j = i + 1; j < values.size(); ++j) {
      if (values[j] < values[i]) std::swap(values[i], values[j]);
    }
  }
}

}  // namespace rules
