# Reads the window's stored layout for the floor, so that it draws what the program's layout
# says rather than a copy of it. Sets LAYOUT_INSTRUCTIONS to the instructions' lines (Memo1's
# Lines.Strings) joined by line ends, escaped for a C string, and writes `places`: a header
# with the window's sizes, the grid's cell and each control's place and size, in namespace
# layout.
function(velmor_read_layout file places)
  file(STRINGS ${file} lines)
  set(object "")
  set(in_lines FALSE)
  set(instructions "")
  set(header "#pragma once\n\n// Made from the stored layout by bench/ReadLayout.cmake.\n\n")
  string(APPEND header "#include <QRect>\n#include <QSize>\n\nnamespace layout {\n\n")
  foreach(line IN LISTS lines)
    if(in_lines)
      if(line MATCHES "^ *'(.*)'(\\)?)$")
        string(REPLACE "''" "'" text "${CMAKE_MATCH_1}")
        string(REPLACE "\\" "\\\\" text "${text}")
        string(REPLACE "\"" "\\\"" text "${text}")
        if(NOT instructions STREQUAL "")
          string(APPEND instructions "\\n")
        endif()
        string(APPEND instructions "${text}")
        if(CMAKE_MATCH_2)
          set(in_lines FALSE)
        endif()
      endif()
    elseif(line MATCHES "^ *object ([A-Za-z0-9_]+): ")
      set(object ${CMAKE_MATCH_1})
    elseif(line MATCHES "^ *Lines\\.Strings = \\($" AND object STREQUAL "Memo1")
      set(in_lines TRUE)
    elseif(line MATCHES "^ *([A-Za-z]+) = (-?[0-9]+)$")
      set(${object}_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
      # A control's place is complete with its height, the last of the four.
      if(CMAKE_MATCH_1 STREQUAL "Height" AND NOT object STREQUAL "Form1")
        string(APPEND header "inline constexpr QRect ${object}{${${object}_Left}, "
                             "${${object}_Top}, ${${object}_Width}, ${${object}_Height}};\n")
      endif()
    endif()
  endforeach()
  string(APPEND header "inline constexpr QSize Window{${Form1_Width}, ${Form1_Height}};\n"
                       "inline constexpr QSize Client{${Form1_ClientWidth}, "
                       "${Form1_ClientHeight}};\n"
                       "inline constexpr int Cell = ${Grid1_DefaultColWidth};\n"
                       "\n}  // namespace layout\n")
  file(WRITE ${places}.new "${header}")
  file(COPY_FILE ${places}.new ${places} ONLY_IF_DIFFERENT)
  set(LAYOUT_INSTRUCTIONS "${instructions}" PARENT_SCOPE)
endfunction()
