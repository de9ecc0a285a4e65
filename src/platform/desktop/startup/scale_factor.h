#pragma once

#include <stdexcept>
#include <string>

// A start-up setting with which Qt would never show the window; the message says why, in one
// line.
class UnusableSettingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Why Qt cannot show the window at the scale that QT_SCALE_FACTOR=`value` gives it; empty when
// it can, or when Qt ignores the value (one it cannot read as a number).
std::string ScaleFactorFault(const std::string& value);

// Throws UnusableSettingError when the environment's QT_SCALE_FACTOR is one Qt cannot show the
// window at.
void CheckScaleFactor();
