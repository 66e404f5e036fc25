# Writes OUTPUT, the service worker of the page in ROOT, from TEMPLATE: the files it keeps, and the
# name of its cache, from a SHA-256 of their names and contents. PAGE_FILES: the page's own files,
# "," between them. Run with cmake -P after each build.
foreach(var ROOT TEMPLATE OUTPUT PAGE_FILES)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "ServiceWorker.cmake needs -D${var}=...")
    endif()
endforeach()

string(REPLACE "," ";" page_files "${PAGE_FILES}")
set(names kestrion.js kestrion.wasm kestrion.data kestrion.webmanifest offline.js ${page_files})
file(GLOB icons RELATIVE ${ROOT} ${ROOT}/icons/kestrion-*.png)
list(SORT icons COMPARE NATURAL)
list(APPEND names ${icons})
# Each once, however the list came (a cache refuses two requests for one file).
list(REMOVE_DUPLICATES names)

set(sums "")
set(KESTRION_KEPT_FILES "")
foreach(name ${names})
    if(NOT EXISTS ${ROOT}/${name})
        message(FATAL_ERROR "${ROOT}/${name} is missing: the page cannot be kept without it")
    endif()
    file(SHA256 ${ROOT}/${name} sum)
    string(APPEND sums "${name} ${sum}\n")
    string(APPEND KESTRION_KEPT_FILES "  '${name}',\n")
endforeach()
string(SHA256 hash "${sums}")
string(SUBSTRING ${hash} 0 16 KESTRION_BUILD_HASH)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
