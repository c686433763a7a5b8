# cmake -P: writes the page's service worker (OUT) from its template (IN), named for the build by
# the SHA-256 of the page's files (FILES, names in DIR split by commas) and listing each with its
# size and digest, against which the worker checks what it keeps and serves. The disc's tracks
# (LATER, names in DIR split by commas) are listed apart: the page fetches them itself after its
# first picture, and the worker keeps them as they come.
string(REPLACE "," ";" FILES "${FILES}")
string(REPLACE "," ";" LATER "${LATER}")
set(digest "")
foreach(group FILES LATER)
  set(entries "")
  foreach(name IN LISTS ${group})
    file(SHA256 ${DIR}/${name} one)
    file(SIZE ${DIR}/${name} bytes)
    string(APPEND digest "${name} ${one}\n")
    list(APPEND entries "\"${name}\": [${bytes}, \"${one}\"]")
  endforeach()
  list(JOIN entries ", " ${group})
endforeach()
string(SHA256 version "${digest}")
string(SUBSTRING ${version} 0 16 VERSION)
configure_file(${IN} ${OUT} @ONLY)
