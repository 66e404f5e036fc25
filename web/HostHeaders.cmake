# Header-only libraries of the host for the browser build. Emscripten's toolchain looks in its own
# sysroot only, and adding /usr/include whole would put the host's C library headers in front of
# Emscripten's; a folder of links holds just the libraries named, and nothing else of the host.
#
#   kestrion_host_headers(TARGET HEADER...)  e.g. kestrion_host_headers(kestrion_lib nlohmann/json.hpp)
#
# Each HEADER is found under /usr/include (Debian's -dev packages), and the folder it is in
# (nlohmann/, toml++/) is linked into the build's host-include folder, which TARGET then sees.
function(kestrion_host_headers target)
    set(folder ${CMAKE_BINARY_DIR}/host-include)
    file(MAKE_DIRECTORY ${folder})
    foreach(header ${ARGN})
        string(REGEX REPLACE "/.*" "" library ${header})
        set(found KESTRION_HOST_HEADER_${library})
        find_path(${found} NAMES ${header} PATHS /usr/include NO_DEFAULT_PATH
                  NO_CMAKE_FIND_ROOT_PATH)
        if(NOT ${found})
            message(FATAL_ERROR "${header} is not under /usr/include: scripts/install-deps.sh "
                                "installs the package that has it")
        endif()
        file(CREATE_LINK ${${found}}/${library} ${folder}/${library} SYMBOLIC)
    endforeach()
    target_include_directories(${target} SYSTEM PUBLIC ${folder})
endfunction()
