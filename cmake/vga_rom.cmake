# The VGA's fonts and default palette, compiled into the program as vemko::hw::rom: the rule that
# makes ${vga_rom_cpp}, for the desktop and the browser builds alike.
set(vga_assets ${CMAKE_SOURCE_DIR}/assets/vga)
set(vga_rom_cpp ${CMAKE_BINARY_DIR}/generated/vga_rom_data.cpp)
add_custom_command(
  OUTPUT ${vga_rom_cpp}
  COMMAND ${CMAKE_COMMAND} -DOUT=${vga_rom_cpp} -DNAMESPACE=vemko::hw::rom
          "-DFILES=font_8x8=${vga_assets}/font-8x8.bin\;font_8x16=${vga_assets}/font-8x16.bin\;default_palette=${vga_assets}/palette-256.bin"
          -P ${CMAKE_SOURCE_DIR}/cmake/embed_binary.cmake
  DEPENDS ${vga_assets}/font-8x8.bin ${vga_assets}/font-8x16.bin ${vga_assets}/palette-256.bin
          ${CMAKE_SOURCE_DIR}/cmake/embed_binary.cmake)
