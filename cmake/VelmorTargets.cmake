# What the program's own targets share: hardening, an include root for each layer of the source
# tree, and the window's embedded resources.

# The hardening distributions build their packages with, on the program's own code; a
# distribution's package build adds its own build flags on top.
add_library(velmor_hardening INTERFACE)
if(NOT VELMOR_SANITIZE)
  target_compile_options(velmor_hardening INTERFACE
                         -fstack-protector-strong $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  target_link_options(velmor_hardening INTERFACE -Wl,-z,relro -Wl,-z,now)
endif()

# Gives the target the include root of one layer of src/, the folder `dir` (rules,
# platform/controls, ...): a folder holding a link to that layer alone, so that "dir/file.h" can
# be included only by targets that link the layer. An include that points up or sideways then
# finds no such file.
function(velmor_layer target dir)
  set(root ${PROJECT_BINARY_DIR}/include/${dir})
  get_filename_component(parent ${root}/${dir} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${dir} ${root}/${dir} SYMBOLIC)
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
