# Helper: a static library made of every source file under one or more folders, but those under the
# EXCLUDE folders (an implementation for another platform).
function(brixel_layer name)
  cmake_parse_arguments(L "" "" "DIRS;LIBS;EXCLUDE" ${ARGN})
  set(sources)
  foreach(dir ${L_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  foreach(dir ${L_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/src/${dir}/")
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${L_LIBS})
endfunction()

# Helper: one GoogleTest binary made of every test file under tests/<dir>.
# <dir> is the test's area: every test found in the binary is named "<dir>.Suite.Test" in CTest and
# carries the label <dir>, so that `ctest -L <dir>` or `ctest -R '^<dir>\.'` runs one area.
function(brixel_test_binary name dir)
  cmake_parse_arguments(T "NO_ENGINE" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
  if(NOT found)
    return()
  endif()
  add_executable(${name} ${found} ${CMAKE_SOURCE_DIR}/tests/TestMain.cpp)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  # A binary with the engine mutes its log (see TestMain.cpp).
  if(NOT T_NO_ENGINE)
    target_compile_definitions(${name} PRIVATE BRIXEL_TEST_ENGINE_LOG)
  endif()
  add_dependencies(${name} brixel_sounds)
  # The test main() sets the SDL drivers and the data folder; the asset folders are built in.
  # NO_PRETTY_VALUES: a CTest name is the area and GoogleTest's own name (the parameterised suites
  # name their cases), never the printed parameter, so names are stable and work in --gtest_filter.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       TEST_PREFIX "${dir}."
                       NO_PRETTY_VALUES
                       PROPERTIES LABELS "${dir}")
endfunction()
