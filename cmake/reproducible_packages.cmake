# The same sources give the same packages, byte for byte: cpack dates every
# file by the last commit (cpack_source_date.cmake) and rewrites its .tar.gz,
# .zip and .deb with sorted members owned by root, whose permissions are
# 0755 or 0644 whatever the umask (cpack_canonical_archives.cmake). The
# programs themselves are made reproducible by their flags
# (distribution_flags.cmake, and the Windows toolchain's link without a time
# stamp).
find_package(Python3 COMPONENTS Interpreter REQUIRED)
set(CPACK_KALDRUN_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_KALDRUN_PYTHON ${Python3_EXECUTABLE})
set(CPACK_KALDRUN_CANONICAL_ARCHIVE ${PROJECT_SOURCE_DIR}/packaging/canonical_archive.py)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack_source_date.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/cpack_canonical_archives.cmake)
