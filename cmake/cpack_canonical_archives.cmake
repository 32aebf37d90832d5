# Run by cpack after it has made the packages (CPACK_POST_BUILD_SCRIPTS):
# each .tar.gz, .zip and .deb among CPACK_PACKAGE_FILES is rewritten in
# canonical form (packaging/canonical_archive.py): members sorted by name,
# with a distribution's permissions whatever the umask, owned by root, dated
# SOURCE_DATE_EPOCH. A package that cannot be rewritten is removed, so that
# cpack leaves none that is not canonical in the packages folder.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(package MATCHES "\\.(tar\\.gz|zip|deb)$")
        execute_process(COMMAND ${CPACK_KALDRUN_PYTHON} ${CPACK_KALDRUN_CANONICAL_ARCHIVE} ${package} "$ENV{SOURCE_DATE_EPOCH}"
            RESULT_VARIABLE result)
        if(NOT result EQUAL 0)
            file(REMOVE "${package}")
            message(FATAL_ERROR "${package} could not be rewritten in canonical form (status ${result})")
        endif()
    endif()
endforeach()
