# Helper: what a library shows to those above it. Each library gets a folder of its own in the build tree,
# holding links to its source folders under their paths below src/; that folder is its only public include
# folder. A library sees the folders of those it links and its own, so an include of a layer above it does
# not compile.
function(brixel_export name)
  cmake_parse_arguments(E "" "" "DIRS" ${ARGN})
  set(folder ${CMAKE_BINARY_DIR}/include/${name})
  file(REMOVE_RECURSE ${folder})
  foreach(path ${E_DIRS})
    get_filename_component(parent ${folder}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${path} ${folder}/${path} SYMBOLIC)
  endforeach()
  target_include_directories(${name} PUBLIC ${folder})
endfunction()

# Helper: a static library made of every source file under one or more folders, but those under the
# EXCLUDE folders (an implementation for another platform) and the EXCLUDE_FILES.
function(brixel_layer name)
  cmake_parse_arguments(L "" "" "DIRS;LIBS;EXCLUDE;EXCLUDE_FILES" ${ARGN})
  set(sources)
  foreach(dir ${L_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  foreach(dir ${L_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/src/${dir}/")
  endforeach()
  foreach(file ${L_EXCLUDE_FILES})
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/src/${file})
  endforeach()
  add_library(${name} STATIC ${sources})
  brixel_export(${name} DIRS ${L_DIRS})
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
