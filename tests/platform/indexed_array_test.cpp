#include <gtest/gtest.h>

#include "platform/controls/indexed_array.h"

namespace {

TEST(IndexedArray, KeepsItsOwnNumbering) {
  IndexedArray<int, 1, 4> picks;
  for (int i = 1; i <= 4; ++i) picks[i] = 10 * i;
  EXPECT_EQ(picks.data()[0], 10);
  EXPECT_EQ(picks.data()[3], 40);
  EXPECT_EQ(picks.size(), 4U);
}

// The sanitizer pass of the suite builds with assertions on; the plain pass has them off.
TEST(IndexedArray, AnIndexOutsideItsBoundsStopsTheProgram) {
#ifdef NDEBUG
  GTEST_SKIP() << "assertions are off in this build";
#else
  IndexedArray<int, 1, 4> picks;
  EXPECT_DEATH(picks[0] = 1, "index >= First");
  EXPECT_DEATH(picks[5] = 1, "index <= Last");
#endif
}

}  // namespace
