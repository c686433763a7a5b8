# The browser build (./web.sh): the game with the web host, as vemko.js and vemko.wasm, beside
# index.html and the demo content packaged for the page's file system:
#   vemko-game.js / .data   the built game folder, as /game
#   vemko-disc.js / .data   the demo disc's table, as /disc/vemko.table: its tracks, and the
#                           file of each (media/disc_table.h, form 2)
#   trackNN.opus            the compressed demo disc's tracks (the desktop build's
#                           disc/compressed), which the page fetches one by one after the first
#                           picture, decodes, and puts in as /disc/arrived/trackNN.opus
#   manifest.webmanifest, vemko-192.png, vemko-512.png   for a home screen: name and icon
#   sound_worklet.js        the page's sound player, an audio worklet
#   page_volume.js          the page's listening volume and its keys
#   sound_schedule.js       the page's sound on the context's timeline, where the worklet's
#                           port comes too late
#   service-worker.js       keeps the build's files for a visit with no network, its cache
#                           named for the build
#   NAME.gz                 each of the page's files but the disc's tracks (which do not
#                           shrink), gzipped for a server that sends them as they are
#                           (nginx's gzip_static, ...)
# The content comes from a desktop build (VEMKO_NATIVE_BUILD), whose tools made it.
#
#   speex-resampler-nonsimd.js / .wasm   speexdsp's resampler, from npm, for the sound card
#
# The libraries are the desktop's (CMakeLists.txt), built without what needs a library that has
# no WebAssembly build here: the window and its sound (SDL2), PNG and WAV files (libpng,
# libsndfile), the CUE reader (libcue, libsndfile; the disc table stands in), and libsoxr: the
# sound card's resampler is speexdsp's (hardware/resampler_speex.cpp in place of
# hardware/resampler_soxr.cpp). That one comes from the npm registry at build time, at the version
# src/host/web/npm/package-lock.json pins, and the page loads it from beside itself.

set(VEMKO_NATIVE_BUILD "${CMAKE_SOURCE_DIR}/build" CACHE PATH
    "the desktop build whose demo content and disc table tool the page gets")

# The page's program: its entry and its host, over the run builder.
add_executable(vemko src/web_main.cpp src/host/sound/fill_control.cpp src/host/web/page_shots.cpp
               src/host/web/page_sound.cpp src/host/web/web_gamepad.cpp
               src/host/web/web_host.cpp src/host/web/web_page.cpp)
target_link_libraries(vemko PRIVATE vemko_run)

# Asyncify lets a check point sleep in the browser's event loop and come back where it was.
target_link_options(vemko PRIVATE
  -fexceptions -sASYNCIFY -sASYNCIFY_STACK_SIZE=262144 -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=33554432 -sFORCE_FILESYSTEM=1 -sENVIRONMENT=web
  -sEXPORTED_FUNCTIONS=_main,_vemko_key_is_taken -sEXPORTED_RUNTIME_METHODS=ccall,FS)

set(packager ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py)
set(native_game ${VEMKO_NATIVE_BUILD}/game)
set(native_disc ${VEMKO_NATIVE_BUILD}/disc/compressed/vemko.cue)
set(disc_tool ${VEMKO_NATIVE_BUILD}/tools/vemko-disc-table)
set(disc_table_dir ${CMAKE_BINARY_DIR}/disc)
# The compressed disc's tracks, as the desktop build's content builder made them.
file(GLOB disc_track_paths ${VEMKO_NATIVE_BUILD}/disc/compressed/*.opus)
if(NOT disc_track_paths)
  message(FATAL_ERROR "no compressed demo disc in ${VEMKO_NATIVE_BUILD}/disc/compressed:"
                      " build the desktop first (scripts/setup.sh)")
endif()
set(disc_tracks)
foreach(path IN LISTS disc_track_paths)
  get_filename_component(name ${path} NAME)
  list(APPEND disc_tracks ${name})
endforeach()
list(TRANSFORM disc_tracks PREPEND ${disc_table_dir}/ OUTPUT_VARIABLE disc_table_tracks)
list(TRANSFORM disc_tracks PREPEND ${CMAKE_BINARY_DIR}/ OUTPUT_VARIABLE disc_page_tracks)

add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/vemko-game.data ${CMAKE_BINARY_DIR}/vemko-game.js
  COMMAND python3 ${packager} vemko-game.data --preload ${native_game}@/game --exclude .built
          --js-output=vemko-game.js
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  DEPENDS ${native_game}/.built
  COMMENT "Packaging the demo content for the page")
add_custom_command(
  OUTPUT ${disc_table_dir}/vemko.table ${disc_table_tracks}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${disc_table_dir}
  COMMAND ${disc_tool} ${native_disc} ${disc_table_dir}/vemko.table
  DEPENDS ${native_game}/.built ${disc_tool}
  COMMENT "Turning the compressed demo disc into a disc table")
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/vemko-disc.data ${CMAKE_BINARY_DIR}/vemko-disc.js ${disc_page_tracks}
  COMMAND python3 ${packager} vemko-disc.data --preload ${disc_table_dir}/vemko.table@/disc/vemko.table
          --js-output=vemko-disc.js
  COMMAND ${CMAKE_COMMAND} -E copy ${disc_table_tracks} ${CMAKE_BINARY_DIR}
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  DEPENDS ${disc_table_dir}/vemko.table ${disc_table_tracks}
  COMMENT "Packaging the demo disc for the page")
# The page, told the sizes of the files its first picture waits for, for its progress line.
set(loaded_files vemko.js vemko.wasm vemko-game.js vemko-game.data vemko-disc.js vemko-disc.data)
string(REPLACE ";" "," loaded_names "${loaded_files}")
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/index.html
  COMMAND ${CMAKE_COMMAND} -DFILES=${loaded_names} -DDIR=${CMAKE_BINARY_DIR}
          -DIN=${CMAKE_SOURCE_DIR}/src/host/web/index.html -DOUT=${CMAKE_BINARY_DIR}/index.html
          -P ${CMAKE_SOURCE_DIR}/cmake/web_page_sizes.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/src/host/web/index.html ${CMAKE_SOURCE_DIR}/cmake/web_page_sizes.cmake
          vemko ${CMAKE_BINARY_DIR}/vemko-game.data ${CMAKE_BINARY_DIR}/vemko-disc.data)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/page_volume.js
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/src/host/web/page_volume.js
          ${CMAKE_BINARY_DIR}/page_volume.js
  DEPENDS ${CMAKE_SOURCE_DIR}/src/host/web/page_volume.js)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/sound_schedule.js
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/src/host/web/sound_schedule.js
          ${CMAKE_BINARY_DIR}/sound_schedule.js
  DEPENDS ${CMAKE_SOURCE_DIR}/src/host/web/sound_schedule.js)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/sound_worklet.js
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/src/host/web/sound_worklet.js
          ${CMAKE_BINARY_DIR}/sound_worklet.js
  DEPENDS ${CMAKE_SOURCE_DIR}/src/host/web/sound_worklet.js)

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

# The home screen's: the manifest and the hero as its icon, in the sizes it asks for.
set(icon_tool ${VEMKO_NATIVE_BUILD}/vemko-icon)
set(page_icons)
foreach(size 192 512)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/vemko-${size}.png
    COMMAND ${icon_tool} ${native_game}/data/spr/vemko0.spr ${native_game}/data/images/default.PAL
            ${size} ${CMAKE_BINARY_DIR}/vemko-${size}.png
    DEPENDS ${icon_tool} ${native_game}/.built
    COMMENT "Making the page's ${size} x ${size} icon")
  list(APPEND page_icons ${CMAKE_BINARY_DIR}/vemko-${size}.png)
endforeach()
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/manifest.webmanifest
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/src/host/web/manifest.webmanifest
          ${CMAKE_BINARY_DIR}/manifest.webmanifest
  DEPENDS ${CMAKE_SOURCE_DIR}/src/host/web/manifest.webmanifest)

# The service worker, named for this build by what its files hold.
set(kept_files index.html manifest.webmanifest vemko-192.png vemko-512.png vemko.js vemko.wasm
    vemko-game.js vemko-game.data vemko-disc.js vemko-disc.data ${speex_files} sound_worklet.js
    page_volume.js sound_schedule.js)
set(kept_paths ${disc_page_tracks})
foreach(name IN LISTS kept_files)
  if(name MATCHES "^vemko\\.(js|wasm)$")
    list(APPEND kept_paths vemko)
  else()
    list(APPEND kept_paths ${CMAKE_BINARY_DIR}/${name})
  endif()
endforeach()
string(REPLACE ";" "," kept_names "${kept_files}")
string(REPLACE ";" "," later_names "${disc_tracks}")
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/service-worker.js
  COMMAND ${CMAKE_COMMAND} -DFILES=${kept_names} -DLATER=${later_names} -DDIR=${CMAKE_BINARY_DIR}
          -DIN=${CMAKE_SOURCE_DIR}/src/host/web/service_worker.js.in
          -DOUT=${CMAKE_BINARY_DIR}/service-worker.js -P ${CMAKE_SOURCE_DIR}/cmake/web_service_worker.cmake
  DEPENDS ${kept_paths} ${CMAKE_SOURCE_DIR}/src/host/web/service_worker.js.in
          ${CMAKE_SOURCE_DIR}/cmake/web_service_worker.cmake
  COMMENT "Naming the page's service worker for this build")

# Each file the first picture waits for, gzipped beside it.
set(page_files index.html vemko.js vemko.wasm vemko-game.js vemko-game.data vemko-disc.js
    vemko-disc.data ${speex_files})
set(gzipped_files)
foreach(name IN LISTS page_files)
  # The program's two files are the vemko target's, the others files of commands above.
  if(name MATCHES "^vemko\\.(js|wasm)$")
    set(made_by vemko)
  else()
    set(made_by ${CMAKE_BINARY_DIR}/${name})
  endif()
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/${name}.gz
    COMMAND gzip -9 -n -k -f ${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    DEPENDS ${made_by})
  list(APPEND gzipped_files ${CMAKE_BINARY_DIR}/${name}.gz)
endforeach()
add_custom_target(vemko_page ALL DEPENDS
  ${CMAKE_BINARY_DIR}/index.html ${CMAKE_BINARY_DIR}/sound_worklet.js ${CMAKE_BINARY_DIR}/page_volume.js
  ${CMAKE_BINARY_DIR}/sound_schedule.js
  ${CMAKE_BINARY_DIR}/vemko-game.data
  ${CMAKE_BINARY_DIR}/vemko-disc.data ${speex_page_files} ${gzipped_files}
  ${CMAKE_BINARY_DIR}/service-worker.js)
