#pragma once

#include <QColor>
#include <QObject>
#include <QPalette>
#include <cstdint>
#include <functional>
#include <variant>

// The small vocabulary the window code is written in: senders, events, rectangles, colours,
// cursors and font styles.

using TObject = QObject;
using TNotifyEvent = std::function<void(TObject* Sender)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

// Right and Bottom are exclusive, as in the cell rectangles handed to painting code.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
};

enum TGridDrawStateFlag : unsigned { gdSelected = 1U << 0, gdFocused = 1U << 1 };
using TGridDrawState = unsigned;
using TDrawCellEvent =
    std::function<void(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState State)>;

// An event a control offers, as the stored layout binds it to a handler by name.
using EventSlot = std::variant<std::monostate, TNotifyEvent*, TDrawCellEvent*, TCloseQueryEvent*>;
// A handler ready to be put in a slot of its kind.
using EventHandler = std::variant<TNotifyEvent, TDrawCellEvent, TCloseQueryEvent>;

enum TCursor { crDefault, crHourGlass, crHandPoint };
enum TAlign { alNone, alBottom };

enum TFontStyle : unsigned { fsBold = 1U << 0, fsItalic = 1U << 1, fsUnderline = 1U << 2 };
using TFontStyles = unsigned;

// Either a fixed RGB colour or one of the desktop's colour roles (button face, window
// background, window text), which follow the desktop's palette.
class TColor {
 public:
  static constexpr TColor Rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return {false, QPalette::NoRole, red, green, blue};
  }
  // A desktop role, and its standard value: the one the layout's colours were designed against.
  static constexpr TColor System(QPalette::ColorRole role, std::uint8_t red, std::uint8_t green,
                                 std::uint8_t blue) {
    return {true, role, red, green, blue};
  }

  QColor Resolve(const QPalette& palette) const {
    return Resolve(palette, palette.currentColorGroup());
  }
  QColor Resolve(const QPalette& palette, QPalette::ColorGroup group) const {
    return system_ ? palette.color(group, role_) : Standard();
  }
  // A fixed colour's own value; a system colour's standard one, whatever the desktop's.
  QColor Standard() const { return {red_, green_, blue_}; }
  bool IsSystem() const { return system_; }
  QPalette::ColorRole Role() const { return role_; }
  constexpr bool operator==(const TColor&) const = default;

 private:
  constexpr TColor(bool system, QPalette::ColorRole role, std::uint8_t red, std::uint8_t green,
                   std::uint8_t blue)
      : system_(system), role_(role), red_(red), green_(green), blue_(blue) {}

  bool system_;
  QPalette::ColorRole role_;
  std::uint8_t red_;
  std::uint8_t green_;
  std::uint8_t blue_;
};

inline constexpr TColor clBlack = TColor::Rgb(0, 0, 0);
inline constexpr TColor clWhite = TColor::Rgb(255, 255, 255);
inline constexpr TColor clRed = TColor::Rgb(255, 0, 0);
inline constexpr TColor clLime = TColor::Rgb(0, 255, 0);
inline constexpr TColor clBlue = TColor::Rgb(0, 0, 255);
inline constexpr TColor clYellow = TColor::Rgb(255, 255, 0);
inline constexpr TColor clSilver = TColor::Rgb(192, 192, 192);
inline constexpr TColor clBtnFace = TColor::System(QPalette::Window, 240, 240, 240);
inline constexpr TColor clWindow = TColor::System(QPalette::Base, 255, 255, 255);
inline constexpr TColor clWindowText = TColor::System(QPalette::WindowText, 0, 0, 0);

inline Qt::CursorShape ToQtCursor(TCursor cursor) {
  switch (cursor) {
    case crHourGlass:
      return Qt::WaitCursor;
    case crHandPoint:
      return Qt::PointingHandCursor;
    case crDefault:
      break;
  }
  return Qt::ArrowCursor;
}
