# Fails when a source file includes a header of a library above its own.
# Each folder lists the include prefixes it must not use.
set(rules
    "platform/dui|link/,pages/,devices/,app/,emu/,mfc/"
    "platform/mfc|link/,pages/,devices/,app/,emu/,dui/"
    "src/link|pages/,devices/,app/,emu/"
    "src/pages|devices/,app/,emu/"
    "src/devices|app/,emu/"
    "src/app|emu/"
)
set(failures "")
foreach(rule IN LISTS rules)
    string(REPLACE "|" ";" parts "${rule}")
    string(REPLACE "," ";" parts "${parts}")
    list(GET parts 0 folder)
    list(SUBLIST parts 1 -1 banned)
    if(NOT EXISTS "${ROOT}/${folder}")
        continue()
    endif()
    file(GLOB_RECURSE files "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
    foreach(f IN LISTS files)
        file(STRINGS "${f}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*" "\\1" inc "${line}")
            foreach(prefix IN LISTS banned)
                string(FIND "${inc}" "${prefix}" at)
                if(at EQUAL 0)
                    file(RELATIVE_PATH rel "${ROOT}" "${f}")
                    string(APPEND failures "  ${rel}: #include \"${inc}\"\n")
                endif()
            endforeach()
        endforeach()
    endforeach()
endforeach()
if(failures)
    message(FATAL_ERROR "includes that run against the library order:\n${failures}")
endif()
message(STATUS "library includes run one way")
