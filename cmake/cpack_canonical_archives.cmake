# Run by cpack after it has made the packages (CPACK_POST_BUILD_SCRIPTS):
# each .tar.gz and .zip among CPACK_PACKAGE_FILES is rewritten in canonical
# form (packaging/canonical_archive.py): members sorted by name, owned by
# root, dated SOURCE_DATE_EPOCH. CPack's .deb is so already.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(package MATCHES "\\.(tar\\.gz|zip)$")
        execute_process(COMMAND ${CPACK_KALDRUN_PYTHON} ${CPACK_KALDRUN_CANONICAL_ARCHIVE} ${package} "$ENV{SOURCE_DATE_EPOCH}"
            RESULT_VARIABLE result)
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "${package} could not be rewritten in canonical form (status ${result})")
        endif()
    endif()
endforeach()
