# cmake -P: writes the page's service worker (OUT) from its template (IN), named for the build by
# the SHA-256 of the page's files (FILES, names in DIR split by commas) and listing them. The disc's
# sectors are part of the build's name, not of the list: the page fetches them itself.
string(REPLACE "," ";" FILES "${FILES}")
set(digest "")
set(quoted "")
foreach(name IN LISTS FILES)
  file(SHA256 ${DIR}/${name} one)
  string(APPEND digest "${name} ${one}\n")
  if(NOT name STREQUAL "vemko-disc.bin")
    list(APPEND quoted "\"${name}\"")
  endif()
endforeach()
string(SHA256 version "${digest}")
string(SUBSTRING ${version} 0 16 VERSION)
list(JOIN quoted ", " FILES)
configure_file(${IN} ${OUT} @ONLY)
