cmake_minimum_required(VERSION 3.25)

# Checks that PROGRAM, an ELF executable, needs no shared library but the C
# library and the dynamic loader: kaldrun is built without exceptions so that
# the C++ runtime (libstdc++, libgcc_s, libm) is not loaded at its start, and
# a change that pulls one back in fails here.
# Run with cmake -D READELF=<readelf> -D PROGRAM=<file> -P <this file>.
set(allowed_libraries libc.so.6 ld-linux-x86-64.so.2 ld-linux-aarch64.so.1 ld-linux.so.2)

execute_process(COMMAND ${READELF} --dynamic ${PROGRAM} OUTPUT_VARIABLE dynamic_section RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${READELF} --dynamic ${PROGRAM} failed")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]+\\]" needed_entries "${dynamic_section}")
set(libraries "")
foreach(entry IN LISTS needed_entries)
    string(REGEX REPLACE ".*\\[([^]]+)\\]" "\\1" library "${entry}")
    list(APPEND libraries ${library})
endforeach()
# Without the C library among them the output was not read as expected; a
# guard that found nothing would pass anything.
if(NOT "libc.so.6" IN_LIST libraries)
    message(FATAL_ERROR "${PROGRAM}: no NEEDED entry for libc.so.6 found in:\n${dynamic_section}")
endif()
foreach(library IN LISTS libraries)
    if(NOT library IN_LIST allowed_libraries)
        message(SEND_ERROR "${PROGRAM} needs ${library}, a library other than the C library")
    endif()
endforeach()
message(STATUS "${PROGRAM} needs: ${libraries}")
