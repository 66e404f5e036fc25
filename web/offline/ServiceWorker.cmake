# Writes OUTPUT, the service worker of the page in ROOT, from TEMPLATE: the files it keeps, and the
# name of its cache, from a SHA-256 of their names and contents. Run with cmake -P after each build.
foreach(var ROOT TEMPLATE OUTPUT)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "ServiceWorker.cmake needs -D${var}=...")
    endif()
endforeach()

set(names kestrion.html kestrion.js kestrion.wasm kestrion.data kestrion.webmanifest offline.js replay.js
    scores.js settings.js submit.js controls.js controls.css)
file(GLOB icons RELATIVE ${ROOT} ${ROOT}/icons/kestrion-*.png)
list(SORT icons COMPARE NATURAL)
list(APPEND names ${icons})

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
