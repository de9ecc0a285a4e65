#pragma once

#include <array>
#include <cassert>
#include <cstddef>

// A fixed array indexed from First to Last inclusive, as arrays declared with bounds of their
// own are: code keeps its own numbering (the picks from 1) without translating at every use.
template <typename T, int First, int Last>
class IndexedArray {
  static_assert(First <= Last);

 public:
  static constexpr std::size_t Size = Last - First + 1;

  T& operator[](int index) {
    assert(index >= First && index <= Last);
    return items_[static_cast<std::size_t>(index - First)];
  }
  const T& operator[](int index) const {
    assert(index >= First && index <= Last);
    return items_[static_cast<std::size_t>(index - First)];
  }

  T* data() { return items_.data(); }
  const T* data() const { return items_.data(); }
  static constexpr std::size_t size() { return Size; }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::array<T, Size> items_{};
};
