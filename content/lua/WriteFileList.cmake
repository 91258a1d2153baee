# cmake -DVERSION_DIR=<tree>/live/<version> -DOUT=<list> -DENTRIES="<server path>|<local path>;..." -P WriteFileList.cmake
# Writes the demo's own file list: "<server path>|<md5>|<local path>" lines,
# paths below the version's folder and the data folder.
set(text "")
foreach(entry IN LISTS ENTRIES)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 server)
  list(GET parts 1 local)
  file(MD5 "${VERSION_DIR}/${server}" digest)
  string(APPEND text "${server}|${digest}|${local}\n")
endforeach()
file(WRITE "${OUT}" "${text}")
