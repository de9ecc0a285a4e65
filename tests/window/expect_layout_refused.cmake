# Runs PROGRAM, whose layout names an unknown handler: it must exit with status 1 at once and say
# why in one line on standard error, showing no window.
set(ENV{QT_QPA_PLATFORM} offscreen)
set(runtime ${CMAKE_CURRENT_BINARY_DIR}/broken-layout-runtime)
file(MAKE_DIRECTORY ${runtime})
file(CHMOD ${runtime} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(ENV{XDG_RUNTIME_DIR} ${runtime})
execute_process(COMMAND ${PROGRAM} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err
                TIMEOUT 20)
set(expected "VelmorsSquare: window layout TFORM1, line [0-9]+: unknown handler Grid1Clack")
if(NOT status EQUAL 1)
  message(FATAL_ERROR "exit status ${status}, expected 1; stderr: ${err}")
endif()
if(NOT err MATCHES "^${expected}[^\n]*\n$")
  message(FATAL_ERROR "unexpected message: '${err}'")
endif()
message(STATUS "refused as expected: ${err}")
