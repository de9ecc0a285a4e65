#pragma once

#include <initializer_list>
#include <string_view>
#include <utility>

#include "platform/font.h"
#include "platform/layout/layout_value.h"
#include "platform/types.h"

// The names a stored layout uses for colours, cursors, font styles and other choices.

[[noreturn]] void UnsupportedValue(std::string_view property, const LayoutValue& value);

// The enumerator a layout name stands for, among the ones a property accepts.
template <typename Enum>
Enum NamedValue(std::string_view property, const LayoutValue& value,
                std::initializer_list<std::pair<std::string_view, Enum>> names) {
  const std::string& name = value.AsName();
  for (const auto& [candidate, result] : names) {
    if (candidate == name) return result;
  }
  UnsupportedValue(property, value);
}

TColor ColorValue(std::string_view property, const LayoutValue& value);
TCursor CursorValue(std::string_view property, const LayoutValue& value);

// Applies a Font.* property to the font; false when the name is not one of them.
bool SetFontProperty(TFont& font, std::string_view name, const LayoutValue& value);
