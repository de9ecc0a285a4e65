#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

inline double MicrosecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
      .count();
}

// The value below which the given percentage of the samples lie.
inline double Percentile(std::vector<double> samples, int percent) {
  if (samples.empty()) return 0;
  const auto at = samples.begin() + static_cast<long>((samples.size() - 1) * percent / 100);
  std::nth_element(samples.begin(), at, samples.end());
  return *at;
}
