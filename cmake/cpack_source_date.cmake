# Read by cpack before it makes each package (CPACK_PROJECT_CONFIG_FILE).
# Every file in a package is dated SOURCE_DATE_EPOCH, which CPack honours:
# the environment's, as a distribution's package build sets it, or else the
# time of the last commit, so that one commit always gives the same bytes.
# Outside a git checkout, and without SOURCE_DATE_EPOCH, the files keep the
# times of the build, and the packages differ from build to build.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    execute_process(COMMAND git -C ${CPACK_KALDRUN_SOURCE_DIR} log -1 --format=%ct
        OUTPUT_VARIABLE last_commit_time
        OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE result
        ERROR_QUIET)
    if(result EQUAL 0 AND last_commit_time MATCHES "^[0-9]+$")
        set(ENV{SOURCE_DATE_EPOCH} ${last_commit_time})
    else()
        message(WARNING "${CPACK_KALDRUN_SOURCE_DIR} is no git checkout, and SOURCE_DATE_EPOCH is not set: "
            "the packages' files keep the times of this build, so two builds differ. "
            "Set SOURCE_DATE_EPOCH to the release's time (seconds since 1970) for reproducible packages.")
    endif()
endif()
