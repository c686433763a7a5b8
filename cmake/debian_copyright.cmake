# The Debian package's copyright file, in Debian's machine-readable format, as
# ${CMAKE_BINARY_DIR}/packaging/copyright. Debian keeps the licences its systems ship in
# /usr/share/common-licenses and a copyright file names them there; CC-BY-SA-4.0 is not among
# them, so its full text, content/LICENSE, goes into the file itself, written as the format's
# continuation lines: each line indented by a blank, an empty line a lone dot.

set(license_file ${CMAKE_SOURCE_DIR}/content/LICENSE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${license_file})
file(READ ${license_file} text)
string(REGEX REPLACE "\n+$" "" text "${text}")
# A pass dots only every other empty line of a run, so it goes on until none is left.
while(text MATCHES "\n\n")
  string(REPLACE "\n\n" "\n.\n" text "${text}")
endwhile()
string(REPLACE "\n" "\n " text "${text}")
set(VEMKO_CC_BY_SA_TEXT " ${text}")
configure_file(${CMAKE_SOURCE_DIR}/packaging/copyright.in ${CMAKE_BINARY_DIR}/packaging/copyright
               @ONLY)
unset(text)
unset(license_file)
