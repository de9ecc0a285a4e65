#include <gtest/gtest.h>

#include <string>

#include "platform/desktop/startup/scale_factor.h"

namespace {

TEST(ScaleFactor, RefusesInOneLineAScaleQtWouldNeverShowTheWindowAt) {
  // Qt never maps the window at these, or maps it a few pixels wide.
  for (const std::string value :
       {"0", "-0", "-1", "nan", "inf", "-inf", "1e-300", "0.01", "1e10", "11"}) {
    const std::string fault = ScaleFactorFault(value);
    EXPECT_EQ(fault, "QT_SCALE_FACTOR=\"" + value +
                         "\" is not a scale the window can be shown at (it takes 0.1 to 10); "
                         "change or unset QT_SCALE_FACTOR")
        << value;
  }
}

TEST(ScaleFactor, TakesWhatQtShowsTheWindowAtOrIgnores) {
  for (const std::string value : {"1", "2", "1.5", "0.1", "10", " 2 "}) {
    EXPECT_EQ(ScaleFactorFault(value), "") << value;
  }
  // Qt reads no number in these, and scales by 1.
  for (const std::string value : {"", "abc", "2x", "1e400"}) {
    EXPECT_EQ(ScaleFactorFault(value), "") << value;
  }
}

}  // namespace
