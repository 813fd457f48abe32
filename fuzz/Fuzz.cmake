# The libFuzzer targets, built by the fuzz preset (clang): each feeds one reader the game uses.
# scripts/fuzz.sh builds and runs them; ./test.sh runs each for a few seconds.
if(NOT BRIXEL_BUILD_FUZZ)
  return()
endif()
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "BRIXEL_BUILD_FUZZ needs clang: use the fuzz preset (clang++-14)")
endif()

set(BRIXEL_FUZZ_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
# The readers' libraries get coverage instrumentation and the sanitizers; libFuzzer's main comes with the targets.
foreach(library brixel_base brixel_engine brixel_resources brixel_render brixel_ui brixel_audio brixel_crypto brixel_store
                brixel_sdk brixel_board brixel_analytics brixel_progress brixel_sim)
  target_compile_options(${library} PRIVATE -fsanitize=fuzzer-no-link ${BRIXEL_FUZZ_SANITIZERS})
endforeach()

add_custom_target(fuzz_targets)
function(brixel_fuzz_target name)
  add_executable(${name} ${ARGN})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer ${BRIXEL_FUZZ_SANITIZERS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE brixel_progress)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  add_dependencies(fuzz_targets ${name})
endfunction()

set(dir ${CMAKE_CURRENT_LIST_DIR})
brixel_fuzz_target(fuzz_level ${dir}/FuzzLevel.cpp)
brixel_fuzz_target(fuzz_config ${dir}/FuzzConfig.cpp)
brixel_fuzz_target(fuzz_store_file ${dir}/FuzzStoreFile.cpp)
brixel_fuzz_target(fuzz_store_entry ${dir}/FuzzStoreEntry.cpp)
brixel_fuzz_target(fuzz_script ${dir}/FuzzScript.cpp ${CMAKE_SOURCE_DIR}/src/flow/ScriptParser.cpp)
brixel_fuzz_target(fuzz_merge ${dir}/FuzzMerge.cpp)
target_link_libraries(fuzz_merge PRIVATE brixel_sim)
