#pragma once

#include <string_view>

#include "platform/controls/font.h"
#include "platform/controls/types.h"
#include "platform/layout/layout_value.h"

// The names a stored layout gives colours, cursors and font styles.

TColor ColorValue(std::string_view property, const LayoutValue& value);
TCursor CursorValue(std::string_view property, const LayoutValue& value);

// Applies a Font.* property to the font; false when the name is not one of them.
bool SetFontProperty(TFont& font, std::string_view name, const LayoutValue& value);
