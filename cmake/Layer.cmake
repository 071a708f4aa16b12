# One static library per layer folder: every .cpp in it except main.cpp. New files are picked up
# without editing the list (CONFIGURE_DEPENDS).
#
#   tz_layer(NAME LAYERS <layers it includes> LIBS <other libraries>)
#
# A layer sees its own headers and those of the layers it links, nothing else: each top folder
# gets an include folder of its own in the build tree holding one link, <folder>/ -> the source
# folder, so `#include "app/MainWindow.h"` does not compile in a layer that does not link tz_app.
# A layer in a subfolder (song/abc) is reached through its top folder's include folder.
function(tz_layer_include_dir out)
  file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" _top "${_rel}")
  set(_inc ${CMAKE_BINARY_DIR}/include/${_top})
  if(NOT EXISTS ${_inc}/${_top})
    file(MAKE_DIRECTORY ${_inc})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${_top} ${_inc}/${_top} SYMBOLIC)
  endif()
  set(${out} ${_inc} PARENT_SCOPE)
endfunction()

function(tz_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 L "" "" "LAYERS;LIBS")
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER _src EXCLUDE REGEX "/main\\.cpp$")
  add_library(tz_${name} STATIC ${_src})
  tz_layer_include_dir(_inc)
  target_include_directories(tz_${name} PUBLIC ${_inc})
  list(TRANSFORM L_LAYERS PREPEND tz_)
  # Targets named directly (tz_song) work as well.
  target_link_libraries(tz_${name} PUBLIC ${L_LAYERS} ${L_LIBS} ${L_UNPARSED_ARGUMENTS})
  target_compile_options(tz_${name} PRIVATE -Wall -Wextra)
endfunction()

# One test executable per tests/<layer> folder: every .cpp in it, linked with the layers it tests.
# Test helpers are included from the tests folder ("record/MidiFileReadBack.h").
function(tz_test_folder name)
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT _src)
    return()
  endif()
  add_executable(test_${name} ${_src})
  target_link_libraries(test_${name} PRIVATE ${ARGN} tz_test_main GTest::gtest GTest::gmock)
  target_include_directories(test_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(test_${name} PRIVATE TZ_SOURCE_DIR="${CMAKE_SOURCE_DIR}" TZ_BIN_DIR="${TZ_OUT_DIR}")
  # Tests run the executables, which load the backend modules.
  add_dependencies(test_${name} tarrovane_synth tarrovane_rtmidi)
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
