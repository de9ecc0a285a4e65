# What the program's own targets share: hardening, an include root for each room of the source
# tree, and the window's embedded resources.

# The hardening distributions build their packages with, on the program's own code; a
# distribution's package build adds its own build flags on top.
add_library(velmor_hardening INTERFACE)
if(NOT VELMOR_SANITIZE)
  target_compile_options(velmor_hardening INTERFACE
                         -fstack-protector-strong $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  target_link_options(velmor_hardening INTERFACE -Wl,-z,relro -Wl,-z,now)
endif()

# Gives the target the include root of one room of src/: a folder holding that room alone, so
# that "room/file.h" can be included only by targets that link the room.
function(velmor_room target room)
  set(root ${PROJECT_BINARY_DIR}/include/${room})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${room} ${root}/${room} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
  target_link_libraries(${target} PRIVATE velmor_hardening)
endfunction()

# Embeds the window's stored layout as the resource TFORM1, and its icon as MAINICON, in the
# target; LAYOUT names another layout file to embed instead.
function(velmor_embed_window target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "LAYOUT" "")
  get_target_property(layout velmor_window VELMOR_LAYOUT)
  get_target_property(icon velmor_window VELMOR_ICON_PNG)
  if(arg_LAYOUT)
    set(layout ${arg_LAYOUT})
  endif()
  set_source_files_properties(${layout} PROPERTIES QT_RESOURCE_ALIAS TFORM1)
  set_source_files_properties(${icon} PROPERTIES QT_RESOURCE_ALIAS MAINICON)
  qt_add_resources(${target} "${target}_window" PREFIX "/" FILES ${layout} ${icon})
endfunction()
