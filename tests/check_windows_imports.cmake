cmake_minimum_required(VERSION 3.25)

# Checks that every .exe in DIRECTORY imports only DLLs that every Windows has,
# so that it runs without the compiler's runtime DLLs (libstdc++-6.dll,
# libgcc_s_seh-1.dll, libwinpthread-1.dll): they must be linked in statically.
# Run with cmake -D OBJDUMP=<mingw objdump> -D DIRECTORY=<dir> -P <this file>.
set(system_dlls kernel32.dll msvcrt.dll)

file(GLOB executables "${DIRECTORY}/*.exe")
if(NOT executables)
    message(FATAL_ERROR "no .exe in ${DIRECTORY}")
endif()

foreach(executable IN LISTS executables)
    execute_process(COMMAND ${OBJDUMP} -p ${executable} OUTPUT_VARIABLE headers RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${OBJDUMP} -p ${executable} failed")
    endif()
    string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
    set(dlls "")
    foreach(import IN LISTS imports)
        string(REPLACE "DLL Name: " "" dll "${import}")
        string(STRIP "${dll}" dll)
        list(APPEND dlls ${dll})
        string(TOLOWER "${dll}" dll_lower)
        if(NOT dll_lower IN_LIST system_dlls)
            message(SEND_ERROR "${executable} imports ${dll}, which Windows does not ship")
        endif()
    endforeach()
    message(STATUS "${executable}: ${dlls}")
endforeach()
