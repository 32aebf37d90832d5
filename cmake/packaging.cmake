# What `cmake --install` puts where, and the packages CPack makes of it: on
# Linux a Debian package, or in a static build (KALDRUN_STATIC) the .tar.gz
# to unpack anywhere; in the Windows build a .zip. The `package` workflow
# preset makes all three into <build>/packages, each from a build of its own.
include(GNUInstallDirs)
include(cmake/reproducible_packages.cmake)

set(KALDRUN_TOOLS kaldrun kaldrun-dump kaldrun-check kaldrun-po)
set(KALDRUN_MANUAL_PAGES man/kaldrun.1 man/kaldrun-dump.1 man/kaldrun-check.1 man/kaldrun-po.1 man/kaldrun.5)

# The names of the packages, without their extensions: .deb, .tar.gz, .zip.
set(KALDRUN_DEBIAN_PACKAGE_NAME kaldrun_${PROJECT_VERSION}_amd64)
set(KALDRUN_LINUX_PACKAGE_NAME kaldrun-${PROJECT_VERSION}-linux-x86_64)
set(KALDRUN_WINDOWS_PACKAGE_NAME kaldrun-${PROJECT_VERSION}-windows-x86_64)

set(CPACK_PACKAGE_NAME kaldrun)
set(CPACK_PACKAGE_VENDOR "The kaldrun authors")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "message catalogue compiler and tools for TANGLOR")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)

if(WIN32)
    # A folder to unzip anywhere: the four programs, the example project, the
    # licence, the notices of the compiler's runtime linked into the programs
    # and a short README, the texts with the CR LF line ends that Notepad and
    # every Windows editor show as lines.
    install(TARGETS ${KALDRUN_TOOLS} RUNTIME DESTINATION .)
    install(DIRECTORY examples/ DESTINATION examples)
    # Installs source as name, with CR LF line ends.
    function(install_windows_text source name)
        configure_file(${source} ${CMAKE_BINARY_DIR}/windows-texts/${name} @ONLY NEWLINE_STYLE CRLF)
        install(FILES ${CMAKE_BINARY_DIR}/windows-texts/${name} DESTINATION .)
    endfunction()
    install_windows_text(LICENSE LICENSE.txt)
    install_windows_text(packaging/README-windows.txt README.txt)
    install_windows_text(packaging/THIRD-PARTY-NOTICES-windows.txt THIRD-PARTY-NOTICES.txt)
    # The manual pages as HTML, in the folder manual.
    include(cmake/manual_html.cmake)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_FILE_NAME ${KALDRUN_WINDOWS_PACKAGE_NAME})
    include(CPack)
    return()
endif()

install(TARGETS ${KALDRUN_TOOLS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (cpack's, or `cmake --install --strip`) strips as
# Debian's package tools do: also the compilers' names and versions, in the
# section .comment, which nothing reads.
foreach(tool IN LISTS KALDRUN_TOOLS)
    install(CODE "if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${tool}\" COMMAND_ERROR_IS_FATAL ANY)
    endif()")
endforeach()

# Manual pages and the changelog are installed compressed, as man expects
# the pages and Debian requires both: gzip -9n leaves out the name and time,
# so the same text gives the same bytes.
find_program(KALDRUN_GZIP gzip REQUIRED)
set(compressed_files "")
# Compresses source (a path) into build_copy.gz, installed into destination.
# The build copy has the project's address where source has
# @KALDRUN_HOMEPAGE@ (configure_file, which configures again when source
# changes); gzip keeps it, as the rule's input.
function(install_compressed source build_copy destination)
    configure_file(${source} ${build_copy} @ONLY)
    add_custom_command(OUTPUT ${build_copy}.gz
        COMMAND ${KALDRUN_GZIP} -9nkf ${build_copy}
        DEPENDS ${build_copy}
        VERBATIM)
    install(FILES ${build_copy}.gz DESTINATION ${destination})
    set(compressed_files ${compressed_files} ${build_copy}.gz PARENT_SCOPE)
endfunction()
foreach(page IN LISTS KALDRUN_MANUAL_PAGES)
    cmake_path(GET page FILENAME name)
    cmake_path(GET page EXTENSION LAST_ONLY section)
    string(SUBSTRING ${section} 1 -1 section)
    install_compressed(${PROJECT_SOURCE_DIR}/${page} ${CMAKE_BINARY_DIR}/man/${name}
        ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
# Debian's changelog: the newest entry of NEWS.md, which must be for the
# project's one version.
include(cmake/debian_changelog.cmake)
kaldrun_debian_changelog(${PROJECT_SOURCE_DIR}/NEWS.md ${PROJECT_VERSION} "${KALDRUN_MAINTAINER}"
    ${CMAKE_BINARY_DIR}/packaging/changelog.in)
install_compressed(${CMAKE_BINARY_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog
    ${CMAKE_INSTALL_DOCDIR})
add_custom_target(compressed_documents ALL DEPENDS ${compressed_files})

# Debian's place for the licence is the package's copyright file; the
# .tar.gz has it at the same place, and the example project beside it.
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# The CMake package (find_package(kaldrun)) and the Make fragment, in the
# data directory: both find the tools relative to their own place.
include(CMakePackageConfigHelpers)
set(KALDRUN_CMAKE_DIR ${CMAKE_INSTALL_DATADIR}/kaldrun/cmake)
configure_package_config_file(cmake/kaldrunConfig.cmake.in ${CMAKE_BINARY_DIR}/cmake-package/kaldrunConfig.cmake
    INSTALL_DESTINATION ${KALDRUN_CMAKE_DIR}
    PATH_VARS CMAKE_INSTALL_BINDIR)
# The tools are programs: a consumer of any word size may run them.
write_basic_package_version_file(${CMAKE_BINARY_DIR}/cmake-package/kaldrunConfigVersion.cmake
    COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
install(FILES ${CMAKE_BINARY_DIR}/cmake-package/kaldrunConfig.cmake
    ${CMAKE_BINARY_DIR}/cmake-package/kaldrunConfigVersion.cmake cmake/kaldrunCatalogue.cmake
    DESTINATION ${KALDRUN_CMAKE_DIR})
install(FILES cmake/kaldrun.mk DESTINATION ${CMAKE_INSTALL_DATADIR}/kaldrun)

# The .tar.gz holds the static programs, which run on any x86-64 Linux; the
# .deb the programs linked against the system's libraries, as Debian wants.
if(KALDRUN_STATIC)
    set(CPACK_GENERATOR TGZ)
else()
    set(CPACK_GENERATOR DEB)
endif()
set(CPACK_PACKAGE_FILE_NAME ${KALDRUN_LINUX_PACKAGE_NAME})
set(CPACK_DEBIAN_FILE_NAME ${KALDRUN_DEBIAN_PACKAGE_NAME}.deb)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KALDRUN_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${KALDRUN_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The synopsis is the summary above; CPack indents each line of this text.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "kaldrun compiles the language sources of TANGLOR, a DOS program (one plain
text file per language, NLS/TANGLOR.XX, in the DOS code page the program
shows), into its binary message catalogue tanglor.lng and DEFAULT.LNG.

kaldrun-check reports every problem of every source against English,
kaldrun-dump reads catalogues back, and kaldrun-po exports the sources to
PO files for translators' editors and imports them again.")
# The package's Depends, from the libraries the programs need (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
