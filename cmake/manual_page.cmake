# The game's manual, made at build time: packaging/vemko.6.in with the version filled in and the
# option list that vemko-manual-options printed from the program's own option table.
#   cmake -DTEMPLATE=IN -DOPTIONS=LIST -DOUTPUT=OUT -DPROJECT_VERSION=V -P manual_page.cmake
file(READ ${OPTIONS} VEMKO_OPTIONS)
# The template's line ends the list; a blank line in man markup would be one on the page.
string(STRIP "${VEMKO_OPTIONS}" VEMKO_OPTIONS)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
