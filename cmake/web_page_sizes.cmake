# cmake -P: writes the page (OUT) from its source (IN), told the size in bytes of each of the
# files its first picture waits for (FILES, names in DIR split by commas) as @PAGE_SIZES@, a
# JavaScript object of NAME: bytes.
string(REPLACE "," ";" FILES "${FILES}")
set(entries "")
foreach(name IN LISTS FILES)
  file(SIZE ${DIR}/${name} bytes)
  list(APPEND entries "\"${name}\": ${bytes}")
endforeach()
list(JOIN entries ", " PAGE_SIZES)
configure_file(${IN} ${OUT} @ONLY)
