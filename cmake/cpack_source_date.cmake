# Read by cpack before it makes each package (CPACK_PROJECT_CONFIG_FILE).
# Every file in a package is dated SOURCE_DATE_EPOCH, which CPack honours:
# the environment's, as a distribution's package build sets it, or else the
# time of the last commit of the sources' own git checkout, so that one
# commit always gives the same bytes. Without either, the files keep the
# times of the build, and the packages differ from build to build.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    # The checkout must be the sources' own: sources copied into another
    # project's checkout would be dated by that project's last commit.
    execute_process(COMMAND git -C ${CPACK_KALDRUN_SOURCE_DIR} rev-parse --show-toplevel
        OUTPUT_VARIABLE checkout
        OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE result
        ERROR_QUIET)
    file(REAL_PATH "${CPACK_KALDRUN_SOURCE_DIR}" sources)
    if(result EQUAL 0)
        file(REAL_PATH "${checkout}" checkout)
    endif()
    if(result EQUAL 0 AND checkout STREQUAL sources)
        execute_process(COMMAND git -C ${CPACK_KALDRUN_SOURCE_DIR} log -1 --format=%ct
            OUTPUT_VARIABLE last_commit_time
            OUTPUT_STRIP_TRAILING_WHITESPACE
            RESULT_VARIABLE result
            ERROR_QUIET)
    endif()
    if(result EQUAL 0 AND checkout STREQUAL sources AND last_commit_time MATCHES "^[0-9]+$")
        set(ENV{SOURCE_DATE_EPOCH} ${last_commit_time})
        execute_process(COMMAND git -C ${CPACK_KALDRUN_SOURCE_DIR} status --porcelain --untracked-files=no
            OUTPUT_VARIABLE changes
            ERROR_QUIET)
        if(NOT changes STREQUAL "")
            message(WARNING "${CPACK_KALDRUN_SOURCE_DIR} has changes that are not committed: the packages "
                "are dated by the last commit, but they are not that commit's packages.")
        endif()
    else()
        message(WARNING "${CPACK_KALDRUN_SOURCE_DIR} is no git checkout of its own, and SOURCE_DATE_EPOCH "
            "is not set: the packages' files keep the times of this build, so two builds differ. "
            "Set SOURCE_DATE_EPOCH to the release's time (seconds since 1970) for reproducible packages.")
    endif()
endif()
