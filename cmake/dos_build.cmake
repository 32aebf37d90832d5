# The DOS build (the dos preset, cmake/dos-i386.cmake): KALDRUN.COM alone.
# The companion tools need the C++ library, which DOS does not get.
add_compile_options(-Wall -Wextra -Wpedantic -Os)

add_executable(kaldrun
    src/driver/main.cpp
    src/driver/build_driver.cpp
    src/driver/console_messages.cpp
    src/platform/process_start.cpp
    src/platform/file_handle.cpp
    src/platform/dos_start.cpp
    src/platform/dos_runtime.cpp
    src/catalogue/language_code.cpp
    src/catalogue/catalogue_format.cpp
    src/source/message_entry.cpp
    src/source/source_reader.cpp
    src/source/language_compiler.cpp
)
target_include_directories(kaldrun PRIVATE src)
# The runtime's own loops must not be turned into calls of the very
# functions they define (strlen into a call of strlen).
set_source_files_properties(src/platform/dos_runtime.cpp PROPERTIES
    COMPILE_OPTIONS "-ffreestanding;-fno-tree-loop-distribute-patterns")
# <io.h>, <fcntl.h> and <sys/stat.h> of the DOS runtime, before the host's.
target_include_directories(kaldrun BEFORE PRIVATE src/platform/dos/include)
set(dos_linker_script ${CMAKE_SOURCE_DIR}/src/platform/dos_com.ld)
target_link_options(kaldrun PRIVATE -T ${dos_linker_script})
set_target_properties(kaldrun PROPERTIES SUFFIX .elf LINK_DEPENDS ${dos_linker_script})

# The .COM file is the linked program's bytes from offset 100h. Before it is
# made, the program is searched for string instructions without the
# address-size prefix, which would wrap at 64 KiB (the build fails).
find_program(KALDRUN_OBJCOPY objcopy REQUIRED)
find_program(KALDRUN_OBJDUMP objdump REQUIRED)
add_custom_command(TARGET kaldrun POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D OBJDUMP=${KALDRUN_OBJDUMP} -D PROGRAM=$<TARGET_FILE:kaldrun>
            -P ${CMAKE_SOURCE_DIR}/cmake/check_dos_string_instructions.cmake
    COMMAND ${KALDRUN_OBJCOPY} -O binary $<TARGET_FILE:kaldrun> ${CMAKE_BINARY_DIR}/KALDRUN.COM
    VERBATIM)

# The DOS package: a .zip of KALDRUN.COM, the example project, the licence
# and a short README, the texts with CR LF line ends (cpack in this build,
# the dos workflow's package step).
install(FILES ${CMAKE_BINARY_DIR}/KALDRUN.COM DESTINATION .)
install(DIRECTORY examples/ DESTINATION EXAMPLES)
foreach(text LICENSE:LICENSE.TXT packaging/README-dos.txt:README.TXT)
    string(REPLACE ":" ";" source_and_name ${text})
    list(GET source_and_name 0 source)
    list(GET source_and_name 1 name)
    configure_file(${source} ${CMAKE_BINARY_DIR}/dos-texts/${name} @ONLY NEWLINE_STYLE CRLF)
    install(FILES ${CMAKE_BINARY_DIR}/dos-texts/${name} DESTINATION .)
endforeach()
set(CPACK_PACKAGE_NAME kaldrun)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME kaldrun-${PROJECT_VERSION}-dos)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
include(cmake/reproducible_packages.cmake)
include(CPack)
