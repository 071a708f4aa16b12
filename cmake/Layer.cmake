# One static library per layer folder: every .cpp in it except main.cpp.
# New files are picked up without editing the list (CONFIGURE_DEPENDS).
function(tz_layer name)
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER _src EXCLUDE REGEX "/main\\.cpp$")
  add_library(tz_${name} STATIC ${_src})
  target_link_libraries(tz_${name} PUBLIC ${ARGN})
  target_compile_options(tz_${name} PRIVATE -Wall -Wextra)
endfunction()

# One test executable per tests/<layer> folder: every .cpp in it.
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
