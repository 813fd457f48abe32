# What the browser build takes from the Debian machine: emscripten has no packages of its own for these, so
# the headers come from Debian's, placed after emscripten's own so that nothing else of the host is seen.
find_path(BRIXEL_HOST_NLOHMANN_DIR nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT BRIXEL_HOST_NLOHMANN_DIR)
  message(FATAL_ERROR "nlohmann/json.hpp was not found in /usr/include: install nlohmann-json3-dev")
endif()
set(BRIXEL_HOST_INCLUDE ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${BRIXEL_HOST_INCLUDE})
file(CREATE_LINK ${BRIXEL_HOST_NLOHMANN_DIR}/nlohmann ${BRIXEL_HOST_INCLUDE}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_compile_options(nlohmann_json::nlohmann_json INTERFACE -idirafter ${BRIXEL_HOST_INCLUDE})
# The page has one thread; nothing is linked for threads.
add_library(Threads::Threads INTERFACE IMPORTED)

# C++ exceptions in WebAssembly itself; the coroutines of this emscripten still carry the TS's names.
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)
