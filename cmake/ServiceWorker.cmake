# Writes the page's service worker (SITE/sw.js) from TEMPLATE: the list of the
# site folder's files as it stands, and a build name made of their contents,
# so any file added to the site is kept, and any change makes a new build.
# Usage: cmake -DSITE=DIR -DTEMPLATE=sw.js.in -P ServiceWorker.cmake
file(GLOB site_files RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM site_files sw.js)
list(SORT site_files)
set(quoted "")
set(digests "")
foreach(name IN LISTS site_files)
  if(IS_DIRECTORY ${SITE}/${name} OR name MATCHES "^\\.")
    continue()
  endif()
  file(SHA256 ${SITE}/${name} digest)
  string(APPEND digests "${name} ${digest}\n")
  if(quoted)
    string(APPEND quoted ", ")
  endif()
  string(APPEND quoted "'${name}'")
endforeach()
string(SHA256 TREVOLA_SITE_BUILD "${digests}")
string(SUBSTRING ${TREVOLA_SITE_BUILD} 0 16 TREVOLA_SITE_BUILD)
set(TREVOLA_SITE_FILES ${quoted})
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
