#pragma once

#include <QMouseEvent>

// A click of the left button as this program's controls raise it: a press arms it and its release
// raises it. The second press of a double click raises nothing, and neither does its release.
class LeftClick {
 public:
  // Arms the click if the press is the left button's; true then.
  bool Press(const QMouseEvent& event) {
    if (event.button() != Qt::LeftButton) return false;
    armed_ = true;
    return true;
  }
  void DoubleClick(const QMouseEvent& event) {
    if (event.button() == Qt::LeftButton) armed_ = false;
  }
  // True when the release completes an armed click.
  bool Release(const QMouseEvent& event) {
    if (event.button() != Qt::LeftButton || !armed_) return false;
    armed_ = false;
    return true;
  }

 private:
  bool armed_ = false;
};
