#pragma once

#include <QApplication>
#include <QPalette>
#include <array>

// A dark desktop palette, as Breeze Dark and its like give: qt6ct's "darker" colour scheme,
// light text on a near-black window face and dark fields.
inline QPalette DarkPalette() {
  // In QPalette::ColorRole order, from WindowText to PlaceholderText.
  constexpr std::array<QRgb, QPalette::NColorRoles> active{
      0xffffffff, 0xff424245, 0xff979797, 0xff5e5c5b, 0xff302f2e, 0xff4a4947, 0xffffffff,
      0xffffffff, 0xffffffff, 0xff3d3d3d, 0xff222020, 0xffe7e4e0, 0xff12608a, 0xfff9f9f9,
      0xff0986d3, 0xffa70b06, 0xff5c5b5a, 0xffffffff, 0xff3f3f36, 0xffffffff, 0x80ffffff};
  constexpr std::array<QRgb, QPalette::NColorRoles> disabled{
      0xff808080, 0xff424245, 0xff979797, 0xff5e5c5b, 0xff302f2e, 0xff4a4947, 0xff808080,
      0xffffffff, 0xff808080, 0xff3d3d3d, 0xff222020, 0xffe7e4e0, 0xff12608a, 0xff808080,
      0xff0986d3, 0xffa70b06, 0xff5c5b5a, 0xffffffff, 0xff3f3f36, 0xffffffff, 0x80ffffff};
  QPalette palette;
  for (int role = 0; role < QPalette::NColorRoles; ++role) {
    const auto colorRole = static_cast<QPalette::ColorRole>(role);
    palette.setColor(QPalette::Active, colorRole, QColor::fromRgba(active[role]));
    palette.setColor(QPalette::Inactive, colorRole, QColor::fromRgba(active[role]));
    palette.setColor(QPalette::Disabled, colorRole, QColor::fromRgba(disabled[role]));
  }
  return palette;
}

// The application's palette for the lifetime of this object, as a desktop switching its colour
// scheme while the program runs sets it.
class ScopedApplicationPalette {
 public:
  explicit ScopedApplicationPalette(const QPalette& palette) : previous_(QApplication::palette()) {
    QApplication::setPalette(palette);
  }
  ~ScopedApplicationPalette() { QApplication::setPalette(previous_); }
  ScopedApplicationPalette(const ScopedApplicationPalette&) = delete;
  ScopedApplicationPalette& operator=(const ScopedApplicationPalette&) = delete;

 private:
  QPalette previous_;
};
