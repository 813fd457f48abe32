# Fails when a source file includes a header of a layer above its own (run with -DSOURCE_DIR=<src>).
# Each layer lists the layers it may include, itself included; anything not listed is a layer violation.
# The compiler refuses such includes too (each library exports only its own folder); this check also reads
# the sources no build of this machine compiles, and includes written relative to the file ("../").
set(platform_below "engine;resources;render;ui;audio;crypto;store;sdk")
set(allowed_base "base")
set(allowed_resources "resources;engine;base")
set(allowed_crypto "crypto")
set(allowed_engine "engine;base")
set(allowed_render "render;engine;resources;base")
set(allowed_ui "ui;render;engine;resources;base")
set(allowed_audio "audio;engine;resources;base")
set(allowed_store "store;crypto;engine;base")
set(allowed_sdk "sdk;store;crypto;engine;base")
set(allowed_system "system;engine;base")
set(allowed_headless "headless;system;render;store;crypto;engine;resources;base")
set(allowed_sdl "sdl;headless;system;render;store;crypto;engine;resources;base")
set(allowed_webbackend "webbackend;store;crypto;engine;base")
set(allowed_board "board;base")
set(allowed_sim "sim;board;base")
set(allowed_analytics "analytics;${platform_below};base")
set(allowed_ads "ads;analytics;${platform_below};base")
set(allowed_progress "progress;board;analytics;${platform_below};base")
set(allowed_screens "screens;progress;board;ads;analytics;${platform_below};base")
set(allowed_game "game;screens;progress;board;ads;analytics;${platform_below};base")
# The wiring of the scenes and the scripted runs, shared by the desktop program and the browser page.
set(allowed_flow "flow;game;screens;progress;board;ads;analytics;${platform_below};base")
set(allowed_app
    "app;flow;game;screens;sim;progress;board;ads;analytics;${platform_below};system;headless;sdl;base")
# The browser's programs: the page's backend and test hook, and the level studio's module.
set(allowed_web
    "web;flow;game;screens;sim;progress;board;ads;analytics;${platform_below};system;webbackend;base")

# The layer of a path below src/, by its folder: the first that matches.
set(layer_folders
    "platform/engine/=engine" "platform/resources/=resources"
    "platform/render/=render" "platform/ui/=ui" "platform/audio/=audio" "platform/crypto/=crypto"
    "platform/store/=store" "platform/sdk/=sdk" "platform/backends/system/=system"
    "platform/backends/headless/=headless" "platform/backends/sdl/=sdl" "platform/backends/web/=webbackend"
    "base/=base" "board/=board" "sim/=sim" "analytics/=analytics" "ads/=ads" "progress/=progress"
    "screens/=screens" "game/=game" "flow/=flow" "app/=app" "web/=web")
function(layer_of path out)
  set(result "")
  foreach(entry ${layer_folders})
    string(REPLACE "=" ";" pair "${entry}")
    list(GET pair 0 folder)
    list(GET pair 1 layer)
    string(FIND "${path}" "${folder}" at)
    if(at EQUAL 0 AND result STREQUAL "")
      set(result ${layer})
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Every include line, however spaced, with quotes or angle brackets.
set(include_line "^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]+[>\"]")
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
set(violations 0)
foreach(source ${sources})
  layer_of(${source} own)
  if("${own}" STREQUAL "")
    continue()
  endif()
  set(allowed ${allowed_${own}})
  get_filename_component(folder ${source} DIRECTORY)
  file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "${include_line}")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*" "\\1" header "${line}")
    # A path with "./" or "../" is read from the including file's folder.
    if(header MATCHES "^\\.\\.?/")
      cmake_path(SET resolved NORMALIZE "${folder}/${header}")
      set(header "${resolved}")
    endif()
    layer_of(${header} target)
    if("${target}" STREQUAL "")
      if(header MATCHES "^\\.\\./")
        message(SEND_ERROR "${source} (${own}) includes ${header}, outside the sources")
        math(EXPR violations "${violations} + 1")
      endif()
      continue()
    endif()
    list(FIND allowed ${target} found)
    if(found EQUAL -1)
      message(SEND_ERROR "${source} (${own}) includes ${header} (${target}), a layer above it")
      math(EXPR violations "${violations} + 1")
    endif()
  endforeach()
endforeach()
if(violations GREATER 0)
  message(FATAL_ERROR "${violations} include(s) run against the layers")
endif()
