# The flags of a build for distribution (the packages): the distribution's
# hardening, and nothing of the build machine in the programs.
#
# KALDRUN_HARDENING adds what a distribution's package build adds: fortified
# C library calls (_FORTIFY_SOURCE), the stack protector, format checks, a
# relocation table made read-only after every symbol is bound at the start
# (relro and now), and a position-independent executable. Where
# dpkg-buildflags exists (Debian and its derivatives) it names them, with
# every hardening feature on, as lintian expects of a package; elsewhere the
# same set is written out here.
#
# KALDRUN_STATIC links the programs statically, the C and C++ libraries
# included, for the Linux .tar.gz that runs on any x86-64 Linux whatever its
# C library: the tools call nothing of glibc's that needs its shared parts
# at run time (no locales, no name service, no iconv, no dlopen). With the
# hardening flags it is a static position-independent executable, so that
# its addresses are still randomised.
#
# KALDRUN_REPRODUCIBLE maps the source and build directories out of the
# programs, so that two builds of the same sources in two directories give
# the same bytes: the paths of the debug information otherwise differ, and
# with them the build ID that the linker computes over everything, which the
# stripped programs keep.
option(KALDRUN_HARDENING "Build with the distribution's hardening flags (dpkg-buildflags where it exists)" OFF)
option(KALDRUN_STATIC "Link the programs statically (the portable Linux .tar.gz)" OFF)
option(KALDRUN_REPRODUCIBLE "Keep the source and build directories out of the programs" OFF)

# Sets out_variable to the flags that dpkg-buildflags gives for kind (CPPFLAGS,
# CXXFLAGS, LDFLAGS) with every hardening feature on, as a list. A failure of
# dpkg-buildflags stops the configuration: a package would be built without
# the hardening it asks for.
function(kaldrun_dpkg_buildflags kind out_variable)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${KALDRUN_DPKG_BUILDFLAGS} --get ${kind}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE flags
        OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${KALDRUN_DPKG_BUILDFLAGS} --get ${kind} failed (${result}): "
            "the hardening flags are unknown. Mend dpkg-buildflags, or configure with -D KALDRUN_HARDENING=OFF.")
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    set(${out_variable} ${flags} PARENT_SCOPE)
endfunction()

if(KALDRUN_HARDENING)
    find_program(KALDRUN_DPKG_BUILDFLAGS dpkg-buildflags)
    if(KALDRUN_DPKG_BUILDFLAGS)
        kaldrun_dpkg_buildflags(CPPFLAGS hardening_preprocessor_flags)
        kaldrun_dpkg_buildflags(CXXFLAGS hardening_compile_flags)
        kaldrun_dpkg_buildflags(LDFLAGS hardening_link_flags)
        # Its optimisation and debug level are the build type's to set.
        list(FILTER hardening_compile_flags EXCLUDE REGEX "^-O|^-g$")
    else()
        set(hardening_preprocessor_flags -D_FORTIFY_SOURCE=2)
        set(hardening_compile_flags -fstack-protector-strong -Wformat -Werror=format-security)
        set(hardening_link_flags -Wl,-z,relro -Wl,-z,now)
    endif()
    message(STATUS "Hardening flags: ${hardening_preprocessor_flags} ${hardening_compile_flags} ${hardening_link_flags}")
    add_compile_options(${hardening_preprocessor_flags} ${hardening_compile_flags})
    add_link_options(${hardening_link_flags})
    # A position-independent executable, for address space randomisation.
    # A static one is linked with -static-pie alone: CMake's own -pie for
    # position-independent code would come after it and undo the static link.
    if(KALDRUN_STATIC)
        add_compile_options(-fPIE)
        add_link_options(-static-pie)
    else()
        include(CheckPIESupported)
        check_pie_supported(LANGUAGES CXX)
        set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    endif()
elseif(KALDRUN_STATIC)
    add_link_options(-static)
endif()

if(KALDRUN_REPRODUCIBLE)
    # The build directory is often inside the source directory: it comes
    # last, since the compiler tries the last mapping given first.
    # The link maps them too: link-time optimisation compiles the program
    # once more there, in the build directory.
    set(directory_maps -ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
    add_compile_options(${directory_maps})
    add_link_options(${directory_maps})
endif()
