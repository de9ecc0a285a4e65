#pragma once

#include <string>
#include <vector>

#include "platform/layout/layout_value.h"

struct LayoutProperty {
  std::string name;  // dotted, as Font.Height
  LayoutValue value;
};

struct LayoutObject {
  std::string name;
  std::string kind;
  int line = 0;
  std::vector<LayoutProperty> properties;
  std::vector<LayoutObject> children;
};

// Parses a layout text: one root object with its properties and nested objects,
//   object Name: Kind
//     Property = 12 | 'text' ('' is a quote) | Name | [Name, Name] | ('text' 'text')
//     object Child: Kind ... end
//   end
// Throws LayoutError naming the line of the first fault.
LayoutObject ParseLayout(const std::string& text);
