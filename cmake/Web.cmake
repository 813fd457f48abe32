# The browser bundle: build/web/dist holds index.html and everything it loads, nothing else.
set(BRIXEL_WEB_DIST ${CMAKE_BINARY_DIR}/dist)
set(BRIXEL_WEB_PAGE ${CMAKE_SOURCE_DIR}/web CACHE PATH "The page's own files: HTML, scripts, manifest, icons")
set(BRIXEL_CRYPTO_JS ${BRIXEL_WEB_PAGE}/node_modules/crypto-js/crypto-js.js)
if(NOT EXISTS ${BRIXEL_CRYPTO_JS})
  message(FATAL_ERROR "${BRIXEL_CRYPTO_JS} is missing: run `npm ci --prefix web` first")
endif()

# The game. The assets go into the page's file system as one preloaded package.
file(GLOB_RECURSE brixel_web_assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
file(GLOB brixel_web_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/web/*.cpp)
list(FILTER brixel_web_sources EXCLUDE REGEX "/Studio[^/]*\\.cpp$")
add_executable(brixel_web ${brixel_web_sources})
target_link_libraries(brixel_web PRIVATE brixel_flow brixel_webbackend brixel_system brixel_synth_lib)
set(brixel_web_exports
    _main _malloc _free _brixel_pointer _brixel_key _brixel_wheel _brixel_resize _brixel_redraw _brixel_visibility _brixel_state _brixel_run _brixel_locate
    _brixel_locate_cell)
list(JOIN brixel_web_exports "," brixel_web_exports)
target_link_options(brixel_web PRIVATE
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
  "-sEXPORTED_FUNCTIONS=[${brixel_web_exports}]"
  "-sEXPORTED_RUNTIME_METHODS=[UTF8ToString,stringToUTF8,lengthBytesUTF8,FS]"
  --preload-file ${CMAKE_SOURCE_DIR}/assets@/assets)
set_target_properties(brixel_web PROPERTIES OUTPUT_NAME brixel SUFFIX ".js"
                      RUNTIME_OUTPUT_DIRECTORY ${BRIXEL_WEB_DIST}
                      LINK_DEPENDS "${brixel_web_assets}")

# The synthesiser, for the page's worker.
add_executable(brixel_synth_web ${CMAKE_SOURCE_DIR}/tools/synth/WorkerExports.cpp)
target_link_libraries(brixel_synth_web PRIVATE brixel_synth_lib)
target_link_options(brixel_synth_web PRIVATE
  -sENVIRONMENT=worker -sALLOW_MEMORY_GROWTH=1
  "-sEXPORTED_FUNCTIONS=[_malloc,_free,_brixel_synth_count,_brixel_synth_name,_brixel_synth_make,_brixel_synth_samples]"
  "-sEXPORTED_RUNTIME_METHODS=[UTF8ToString]")
set_target_properties(brixel_synth_web PROPERTIES OUTPUT_NAME synth SUFFIX ".js"
                      RUNTIME_OUTPUT_DIRECTORY ${BRIXEL_WEB_DIST})

# The level studio's module, for its page and its workers: the design rules and the bots on the board model,
# with the shipped levels and the configuration built in. Only the studio's page loads it.
add_executable(brixel_studio_web ${CMAKE_SOURCE_DIR}/src/web/Studio.cpp)
target_link_libraries(brixel_studio_web PRIVATE brixel_sim brixel_progress)
target_link_options(brixel_studio_web PRIVATE
  -sENVIRONMENT=web,worker -sALLOW_MEMORY_GROWTH=1 -sMODULARIZE=1 -sEXPORT_NAME=BrixelStudio
  "-sEXPORTED_FUNCTIONS=[_malloc,_free,_studio_check,_studio_play,_studio_merge,_studio_shipped]"
  "-sEXPORTED_RUNTIME_METHODS=[UTF8ToString,stringToUTF8,lengthBytesUTF8]"
  "SHELL:--embed-file ${CMAKE_SOURCE_DIR}/assets/Levels@/assets/Levels"
  "SHELL:--embed-file ${CMAKE_SOURCE_DIR}/assets/game_configuration.json@/assets/game_configuration.json")
set_target_properties(brixel_studio_web PROPERTIES OUTPUT_NAME studio-core SUFFIX ".js"
                      RUNTIME_OUTPUT_DIRECTORY ${BRIXEL_WEB_DIST}/studio
                      LINK_DEPENDS "${brixel_web_assets}")

# The page's own files, then the service worker with the list of everything it keeps for offline play.
file(GLOB_RECURSE brixel_web_page_files CONFIGURE_DEPENDS RELATIVE ${BRIXEL_WEB_PAGE}
     ${BRIXEL_WEB_PAGE}/index.html ${BRIXEL_WEB_PAGE}/studio.html ${BRIXEL_WEB_PAGE}/*.js
     ${BRIXEL_WEB_PAGE}/studio/*.css ${BRIXEL_WEB_PAGE}/*.webmanifest
     ${BRIXEL_WEB_PAGE}/icons/*.png ${BRIXEL_WEB_PAGE}/icons/*.svg)
list(FILTER brixel_web_page_files EXCLUDE REGEX "^(node_modules|tests)/|^sw\\.js$|^serve|\\.config\\.")
add_custom_target(brixel_web_dist ALL
  # The studio draws its board with the game's own pictures.
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/assets/Sprites/Game ${BRIXEL_WEB_DIST}/studio/sprites/Game
  COMMAND ${CMAKE_COMMAND} -DPAGE=${BRIXEL_WEB_PAGE} -DDIST=${BRIXEL_WEB_DIST} "-DFILES=${brixel_web_page_files}"
          -DCRYPTO_JS=${BRIXEL_CRYPTO_JS} -P ${CMAKE_SOURCE_DIR}/cmake/WebDist.cmake
  DEPENDS brixel_web brixel_synth_web brixel_studio_web
  COMMENT "Assembling the web bundle in ${BRIXEL_WEB_DIST}"
  VERBATIM)
