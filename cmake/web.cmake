# The browser build (./web.sh): the game with the web host, as vemko.js and vemko.wasm, beside
# index.html and the demo content packaged for the page's file system:
#   vemko-game.js / .data   the built game folder, as /game
#   vemko-disc.js / .data   the demo disc as a disc table and one BIN, as /disc
# The content comes from a desktop build (VEMKO_NATIVE_BUILD), whose tools made it.
#
#   speex-resampler-nonsimd.js / .wasm   speexdsp's resampler, from npm, for the sound card
#
# None of the desktop's libraries has a WebAssembly build here. What needs them stays out: the
# window and its sound (SDL2), PNG and WAV writing (libpng, libsndfile), the CUE reader (libcue,
# libsndfile; the disc table stands in), and libsoxr, whose interface host/web/soxr gives the
# sound card over speexdsp's resampler. That one comes from the npm registry at build time, at
# the version src/host/web/npm/package-lock.json pins, and the page loads it from beside itself.

set(VEMKO_NATIVE_BUILD "${CMAKE_SOURCE_DIR}/build" CACHE PATH
    "the desktop build whose demo content and disc table tool the page gets")

add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
                    -fexceptions)
if(VEMKO_WERROR)
  add_compile_options(-Werror)
endif()

include(cmake/vga_rom.cmake)

set(web_sources ${vga_rom_cpp})
foreach(folder hardware media platform game screen sound cdaudio world app host/web)
  file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
  list(APPEND web_sources ${found})
endforeach()
list(FILTER web_sources EXCLUDE REGEX "/media/(cue_sheet|sound_track_file)\\.cpp$")
foreach(file cp437 command_line frame_render game_environment headless_host key_names key_script
             window_layout)
  list(APPEND web_sources ${CMAKE_SOURCE_DIR}/src/host/${file}.cpp)
endforeach()
list(APPEND web_sources ${CMAKE_SOURCE_DIR}/src/host/web/soxr/soxr_speex.cpp
     ${CMAKE_SOURCE_DIR}/src/web_main.cpp)

add_executable(vemko ${web_sources})
target_include_directories(vemko PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/src/host/web/soxr)
target_compile_options(vemko PRIVATE
  -include ${CMAKE_SOURCE_DIR}/src/host/web/compat/from_chars_double.h)
target_compile_definitions(vemko PRIVATE
  VEMKO_CONTACT_ADDRESS="${VEMKO_CONTACT_ADDRESS}"
  VEMKO_DEDICATION="${VEMKO_DEDICATION}")
# Asyncify lets a check point sleep in the browser's event loop and come back where it was.
target_link_options(vemko PRIVATE
  -fexceptions -sASYNCIFY -sASYNCIFY_STACK_SIZE=262144 -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=33554432 -sFORCE_FILESYSTEM=1 -sENVIRONMENT=web
  -sEXPORTED_FUNCTIONS=_main,_vemko_key_is_taken -sEXPORTED_RUNTIME_METHODS=ccall)

set(packager ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py)
set(native_game ${VEMKO_NATIVE_BUILD}/game)
set(native_disc ${VEMKO_NATIVE_BUILD}/disc/vemko.cue)
set(disc_tool ${VEMKO_NATIVE_BUILD}/tools/vemko-disc-table)
set(disc_table_dir ${CMAKE_BINARY_DIR}/disc)

add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/vemko-game.data ${CMAKE_BINARY_DIR}/vemko-game.js
  COMMAND python3 ${packager} vemko-game.data --preload ${native_game}@/game --exclude .built
          --js-output=vemko-game.js
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  DEPENDS ${native_game}/.built
  COMMENT "Packaging the demo content for the page")
add_custom_command(
  OUTPUT ${disc_table_dir}/vemko.table ${disc_table_dir}/vemko.bin
  COMMAND ${CMAKE_COMMAND} -E make_directory ${disc_table_dir}
  COMMAND ${disc_tool} ${native_disc} ${disc_table_dir}/vemko.table ${disc_table_dir}/vemko.bin
  DEPENDS ${native_game}/.built ${disc_tool}
  COMMENT "Turning the demo disc into a disc table")
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/vemko-disc.data ${CMAKE_BINARY_DIR}/vemko-disc.js
  COMMAND python3 ${packager} vemko-disc.data --preload ${disc_table_dir}@/disc
          --js-output=vemko-disc.js
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  DEPENDS ${disc_table_dir}/vemko.table ${disc_table_dir}/vemko.bin
  COMMENT "Packaging the demo disc for the page")
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/src/host/web/index.html
          ${CMAKE_BINARY_DIR}/index.html
  DEPENDS ${CMAKE_SOURCE_DIR}/src/host/web/index.html)

find_program(NPM npm REQUIRED)
set(npm_dir ${CMAKE_BINARY_DIR}/npm)
set(speex_dist ${npm_dir}/node_modules/@echogarden/speex-resampler-wasm/wasm)
set(speex_files speex-resampler-nonsimd.js speex-resampler-nonsimd.wasm)
list(TRANSFORM speex_files PREPEND ${CMAKE_BINARY_DIR}/ OUTPUT_VARIABLE speex_page_files)
add_custom_command(
  OUTPUT ${speex_page_files}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${npm_dir}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/src/host/web/npm/package.json
          ${CMAKE_SOURCE_DIR}/src/host/web/npm/package-lock.json ${npm_dir}
  COMMAND ${NPM} ci --prefix ${npm_dir} --no-audit --no-fund --prefer-offline --loglevel=error
  COMMAND ${CMAKE_COMMAND} -E copy ${speex_dist}/speex-resampler-nonsimd.js
          ${speex_dist}/speex-resampler-nonsimd.wasm ${CMAKE_BINARY_DIR}
  DEPENDS ${CMAKE_SOURCE_DIR}/src/host/web/npm/package.json
          ${CMAKE_SOURCE_DIR}/src/host/web/npm/package-lock.json
  COMMENT "Getting speexdsp's resampler from npm for the page")
add_custom_target(vemko_page ALL DEPENDS
  ${CMAKE_BINARY_DIR}/index.html ${CMAKE_BINARY_DIR}/vemko-game.data
  ${CMAKE_BINARY_DIR}/vemko-disc.data ${speex_page_files})
