/*
 * Turns the names and values of a stored layout into colours, cursors and font settings. The name
 * tables go through NamedValue, and SetFontProperty uses ColorValue for the font's colour and
 * writes straight into the font it is given.
 */
#include "platform/controls/property_values.h"

#include <string>

TColor ColorValue(std::string_view property, const LayoutValue& value) {
  return NamedValue<TColor>(property, value,
                            {{"clBlack", clBlack},
                             {"clWhite", clWhite},
                             {"clRed", clRed},
                             {"clLime", clLime},
                             {"clBlue", clBlue},
                             {"clYellow", clYellow},
                             {"clSilver", clSilver},
                             {"clBtnFace", clBtnFace},
                             {"clWindow", clWindow},
                             {"clWindowText", clWindowText}});
}

TCursor CursorValue(std::string_view property, const LayoutValue& value) {
  return NamedValue<TCursor>(
      property, value,
      {{"crDefault", crDefault}, {"crHourGlass", crHourGlass}, {"crHandPoint", crHandPoint}});
}

bool SetFontProperty(TFont& font, std::string_view name, const LayoutValue& value) {
  if (name == "Font.Name") {
    font.Name = value.AsText();
  } else if (name == "Font.Height") {
    font.Height = value.AsInt();
  } else if (name == "Font.Color") {
    font.Color = ColorValue(name, value);
  } else if (name == "Font.Style") {
    // Cleared first because the set replaces the earlier styles: fsBold with fsItalic gives 1 | 2
    // = 3, and an empty set leaves 0.
    font.Style = 0;
    for (const std::string& style : value.AsSet()) {
      // NamedValue takes a LayoutValue, so each member of the set is wrapped as a name of its own,
      // carrying the line of the whole set.
      LayoutValue member{LayoutValue::Kind::Name, 0, style, {}, value.line};
      font.Style |= NamedValue<TFontStyle>(
          name, member, {{"fsBold", fsBold}, {"fsItalic", fsItalic}, {"fsUnderline", fsUnderline}});
    }
  } else if (name == "Font.Charset") {
    // Texts are plain ASCII: the default character set is the only one there is.
    NamedValue<int>(name, value, {{"DEFAULT_CHARSET", 1}});
  } else {
    // The font is untouched here, so the caller can still try the name elsewhere.
    return false;
  }
  return true;
}
