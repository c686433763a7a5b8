# The game installed the way a Linux distribution lays out a game, and its Debian package:
#
#   bin/vemko, bin/vemko-tool                      the game and the content converters
#   share/games/vemko/game/                        the demo content (the game's C:\)
#   share/games/vemko/disc/                        the demo disc, a CUE sheet and its tracks
#   share/applications/ID.desktop                  the menu entry
#   share/icons/hicolor/NxN/apps/ID.png            the icon, the hero enlarged
#   share/metainfo/ID.metainfo.xml                 the software centre's description
#   share/man/man6/vemko.6.gz, man1/vemko-tool.1.gz  the manuals
#   share/doc/vemko/copyright                      who holds the rights, under which licences
#
# The program finds its data from where it lies itself: the way from bin/ to the data folder is
# fixed here as a relative path, so it holds under any prefix, in a DESTDIR staging tree, and in
# a prefix moved after installing.

include(GNUInstallDirs)
# Everything but the video module is the game's package (CPack below).
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME game)

# `cmake --install` and cpack install what the build made, and a build of the game alone
# (./run.sh) makes neither vemko-tool nor the icons nor the manuals: installing builds them
# first, so the README's install and package commands work right after the quick start. This
# rule comes before every other, so that it runs first. Under sudo (sudo cmake --install build)
# the build is the player's: it is built as the player, so that it holds no file of root's that
# the next ./run.sh could not write over.
install(CODE "
  set(vemko_as)
  if(NOT \"\$ENV{SUDO_USER}\" STREQUAL \"\")
    find_program(vemko_sudo sudo)
    if(vemko_sudo)
      set(vemko_as \"\${vemko_sudo}\" -u \"\$ENV{SUDO_USER}\")
    endif()
  endif()
  execute_process(COMMAND \${vemko_as} \"${CMAKE_COMMAND}\" --build \"${CMAKE_BINARY_DIR}\"
                          --target vemko_installed_files
                  RESULT_VARIABLE vemko_built)
  if(NOT vemko_built EQUAL 0)
    message(FATAL_ERROR \"building what is installed failed\")
  endif()")

set(VEMKO_APP_ID org.example.vemko)
set(vemko_data_dir ${CMAKE_INSTALL_DATADIR}/games/vemko)
file(RELATIVE_PATH vemko_data_from_bin ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/games/vemko)
target_compile_definitions(vemko_run PRIVATE VEMKO_DATA_FROM_BIN="${vemko_data_from_bin}")
# The video module in a folder of the program's own among the libraries, found the same way: in
# the architecture's library folder wherever there is one (lib/x86_64-linux-gnu/vemko), as Debian
# keeps a program's private modules, under any prefix.
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(vemko_module_dir lib/${CMAKE_LIBRARY_ARCHITECTURE}/vemko)
else()
  set(vemko_module_dir ${CMAKE_INSTALL_LIBDIR}/vemko)
endif()
file(RELATIVE_PATH vemko_module_from_bin ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${vemko_module_dir})
target_compile_definitions(vemko_video PRIVATE VEMKO_VIDEO_MODULE_FROM_BIN="${vemko_module_from_bin}")

# The icon in every size a desktop asks for, made from the demo's standing hero frame.
add_executable(vemko-icon ${CMAKE_SOURCE_DIR}/packaging/make_icon.cpp)
target_link_libraries(vemko-icon PRIVATE vemko_formats PNG::PNG)
set(vemko_icons)
foreach(size 16 32 48 64 128 256)
  set(icon ${CMAKE_BINARY_DIR}/icons/${size}x${size}/${VEMKO_APP_ID}.png)
  add_custom_command(
    OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
    COMMAND vemko-icon ${CMAKE_BINARY_DIR}/game/data/spr/vemko0.spr
            ${CMAKE_BINARY_DIR}/game/data/images/default.PAL ${size} ${icon}
    DEPENDS vemko-icon ${CMAKE_BINARY_DIR}/game/.built
    COMMENT "Making the ${size} x ${size} icon")
  list(APPEND vemko_icons ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The window carries the same icon inside the program (host/window/parts/sdl_window_identity.h), and names
# itself with the desktop entry's id, so that desktops pair it with its menu entry.
set(window_icon ${CMAKE_BINARY_DIR}/window_icon/window_icon.inc)
add_custom_command(
  OUTPUT ${window_icon}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/window_icon
  COMMAND vemko-icon ${CMAKE_BINARY_DIR}/game/data/spr/vemko0.spr
          ${CMAKE_BINARY_DIR}/game/data/images/default.PAL 64 ${window_icon}
  DEPENDS vemko-icon ${CMAKE_BINARY_DIR}/game/.built
  COMMENT "Making the window's icon")
target_sources(vemko_window PRIVATE ${window_icon})
target_include_directories(vemko_window PRIVATE ${CMAKE_BINARY_DIR}/window_icon)
target_compile_definitions(vemko_window PRIVATE VEMKO_APP_ID="${VEMKO_APP_ID}")

# The manuals, with the version filled in; distributions keep them compressed. The game's option
# list is printed from the program's own option table, the one --help comes from.
add_executable(vemko-manual-options ${CMAKE_SOURCE_DIR}/packaging/manual_options.cpp)
target_link_libraries(vemko-manual-options PRIVATE vemko_host)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/man/vemko.6
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
  COMMAND vemko-manual-options ${CMAKE_BINARY_DIR}/man/vemko-options.roff
  COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${CMAKE_SOURCE_DIR}/packaging/vemko.6.in
          -DOPTIONS=${CMAKE_BINARY_DIR}/man/vemko-options.roff
          -DOUTPUT=${CMAKE_BINARY_DIR}/man/vemko.6 -DPROJECT_VERSION=${PROJECT_VERSION}
          -P ${CMAKE_SOURCE_DIR}/cmake/manual_page.cmake
  DEPENDS vemko-manual-options ${CMAKE_SOURCE_DIR}/packaging/vemko.6.in
          ${CMAKE_SOURCE_DIR}/cmake/manual_page.cmake
  COMMENT "Making the manual's option list from the program's option table")
configure_file(${CMAKE_SOURCE_DIR}/packaging/vemko-tool.1.in ${CMAKE_BINARY_DIR}/man/vemko-tool.1
               @ONLY)
set(vemko_manuals)
foreach(manual vemko.6 vemko-tool.1)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/man/${manual}.gz
    COMMAND gzip -9 -n -k -f ${CMAKE_BINARY_DIR}/man/${manual}
    DEPENDS ${CMAKE_BINARY_DIR}/man/${manual})
  list(APPEND vemko_manuals ${CMAKE_BINARY_DIR}/man/${manual}.gz)
  string(REGEX MATCH "[0-9]$" section ${manual})
  install(FILES ${CMAKE_BINARY_DIR}/man/${manual}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
add_custom_target(vemko_desktop_files ALL DEPENDS ${vemko_icons} ${vemko_manuals})
add_dependencies(vemko_desktop_files vemko_content)
# Everything the install rules below take from the build.
add_custom_target(vemko_installed_files)
add_dependencies(vemko_installed_files vemko vemko-video vemko-tool vemko_content
                 vemko_desktop_files)

configure_file(${CMAKE_SOURCE_DIR}/packaging/vemko.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/${VEMKO_APP_ID}.metainfo.xml @ONLY)

install(TARGETS vemko vemko-tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The video module, with FFmpeg's libraries behind it, in a package of its own that the game's
# recommends: a player who records no video can leave both out.
install(TARGETS vemko-video LIBRARY DESTINATION ${vemko_module_dir} COMPONENT video)
install(DIRECTORY ${CMAKE_BINARY_DIR}/game/ DESTINATION ${vemko_data_dir}/game
        PATTERN .built EXCLUDE)
# The compressed copy of the disc is the browser build's; the desktop plays the FLAC tracks.
install(DIRECTORY ${CMAKE_BINARY_DIR}/disc/ DESTINATION ${vemko_data_dir}/disc
        PATTERN compressed EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/vemko.desktop RENAME ${VEMKO_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${VEMKO_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
include(${CMAKE_SOURCE_DIR}/cmake/debian_copyright.cmake)
install(FILES ${CMAKE_BINARY_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Every package carries its copyright file.
install(FILES ${CMAKE_BINARY_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/vemko-video COMPONENT video)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vemko)
# Two packages: vemko (everything but the video module) and vemko-video (the module), each with
# the libraries its own files link as its dependencies.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game video)
set(CPACK_DEBIAN_GAME_PACKAGE_NAME vemko)
set(CPACK_DEBIAN_VIDEO_PACKAGE_NAME vemko-video)
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS vemko-video)
set(CPACK_DEBIAN_VIDEO_PACKAGE_DEPENDS "vemko (= ${PROJECT_VERSION})")
set(CPACK_PACKAGE_VENDOR Quorlin)
set(CPACK_PACKAGE_CONTACT "Vemko developers <${VEMKO_CONTACT_ADDRESS}>")
# As Debian writes descriptions: a synopsis that does not start with an article, lines of at
# most 80 columns.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tile-world adventure: The Adventures of Vemko Brane Demo")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Walk Vemko Brane through a world of meadows, forests, lakes and villages,\n"
    "to CD music. The DOS game runs on a small virtual PC of its own, in a window\n"
    "or headless with key scripts; vemko-tool converts its pictures, tiles,\n"
    "sprites and maps for people who make new content.")
set(CPACK_DEBIAN_GAME_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
# (CPack gives each package the one synopsis above.)
string(CONCAT CPACK_DEBIAN_VIDEO_DESCRIPTION
    "The video module of vemko, which records the game in a window (F11) or\n"
    "headless (--video-out) as MP4, WebM or lossless Matroska files, through\n"
    "FFmpeg's libraries. Without it the game plays as ever, without videos.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
set(CPACK_DEBIAN_VIDEO_PACKAGE_SECTION games)
# The libraries' packages, as the programs link them: SDL2, libpng, libsndfile, libsoxr, libcue.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)

if(VEMKO_TESTS)
  # Each installs or packages the whole build; one at a time, after everything is built.
  foreach(test install metadata package)
    add_test(NAME install.${test}
             COMMAND ${CMAKE_COMMAND} -E env CMAKE=${CMAKE_COMMAND} CPACK=${CMAKE_CPACK_COMMAND}
                     ${VEMKO_TEST_FOLDERS}
                     ${CMAKE_SOURCE_DIR}/tests/install/${test}_test.sh ${CMAKE_BINARY_DIR})
    set_tests_properties(install.${test} PROPERTIES RESOURCE_LOCK vemko_install TIMEOUT 120)
  endforeach()
  # The README's commands on a fresh copy of the tree, which builds the game alone there as a new
  # player's would; this build is not touched.
  add_test(NAME install.readme
           COMMAND ${CMAKE_SOURCE_DIR}/tests/install/readme_test.sh ${CMAKE_SOURCE_DIR})
  set_tests_properties(install.readme PROPERTIES TIMEOUT 900)
endif()
