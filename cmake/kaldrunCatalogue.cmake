# kaldrun_add_catalogue: a custom target that compiles a project's language
# sources into tanglor.lng (and DEFAULT.LNG), part of the project's `all`.
#
#   kaldrun_add_catalogue(TARGET name SOURCE_DIR dir LANGUAGES code...
#                         [CHECK [CHECK_OPTIONS option...]]
#                         [OUTPUT_DIRECTORY dir])
#
# SOURCE_DIR holds NLS/ (relative paths are taken from the current source
# directory); the catalogue goes to OUTPUT_DIRECTORY (relative paths from the
# current binary directory, which is also the default). The rule depends on
# NLS/TANGLOR.XX of each code given and on nothing else, so it runs exactly
# when one of them changes. CHECK runs kaldrun-check on the same languages
# first (its findings against English, so NLS/TANGLOR.EN is then a source of
# the rule even when en is not listed).
#
# kaldrun writes into its working directory and has no option to name
# another, and a failed run leaves a partial catalogue. So it runs in a
# private directory inside OUTPUT_DIRECTORY whose NLS is a symbolic link to
# SOURCE_DIR/NLS (the real sources, never a copy), and its files are renamed
# into place only after it succeeded: a failed run leaves the previous
# catalogue, older than the changed source, which the build tool therefore
# still counts as out of date. DEFAULT.LNG is an output only when en is
# listed, as kaldrun writes it only then.
#
# The target's property KALDRUN_OUTPUTS lists the files it makes.
function(kaldrun_add_catalogue)
    cmake_parse_arguments(PARSE_ARGV 0 arg "CHECK" "TARGET;SOURCE_DIR;OUTPUT_DIRECTORY" "LANGUAGES;CHECK_OPTIONS")
    if(arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "kaldrun_add_catalogue: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
    endif()
    foreach(required IN ITEMS TARGET SOURCE_DIR LANGUAGES)
        if(NOT arg_${required})
            message(FATAL_ERROR "kaldrun_add_catalogue: ${required} is missing")
        endif()
    endforeach()
    if(arg_CHECK_OPTIONS AND NOT arg_CHECK)
        message(FATAL_ERROR "kaldrun_add_catalogue: CHECK_OPTIONS without CHECK")
    endif()

    get_filename_component(source_dir "${arg_SOURCE_DIR}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    if(NOT IS_DIRECTORY "${source_dir}/NLS")
        message(FATAL_ERROR "kaldrun_add_catalogue: ${source_dir} holds no NLS directory")
    endif()
    if(arg_OUTPUT_DIRECTORY)
        get_filename_component(output_dir "${arg_OUTPUT_DIRECTORY}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
    else()
        set(output_dir "${CMAKE_CURRENT_BINARY_DIR}")
    endif()
    # One catalogue a directory: a second one would write the same
    # tanglor.lng, and whichever rule ran last would silently win.
    get_property(earlier GLOBAL PROPERTY "kaldrun_catalogue_in_${output_dir}")
    if(earlier)
        message(FATAL_ERROR "kaldrun_add_catalogue: ${output_dir} already gets the catalogue of ${earlier}; "
                            "give ${arg_TARGET} an OUTPUT_DIRECTORY of its own")
    endif()
    set_property(GLOBAL PROPERTY "kaldrun_catalogue_in_${output_dir}" "${arg_TARGET}")

    # kaldrun reads NLS/TANGLOR.XX, XX upper-cased, for each code; a code of
    # any other shape is refused here rather than at build time.
    set(sources "")
    set(has_english FALSE)
    foreach(code IN LISTS arg_LANGUAGES)
        if(NOT code MATCHES "^[A-Za-z0-9][A-Za-z0-9]$")
            message(FATAL_ERROR "kaldrun_add_catalogue: \"${code}\" is not a language code of two letters")
        endif()
        string(TOUPPER "${code}" upper)
        list(APPEND sources "${source_dir}/NLS/TANGLOR.${upper}")
        if(upper STREQUAL "EN")
            set(has_english TRUE)
        endif()
    endforeach()
    list(REMOVE_DUPLICATES sources)
    if(arg_CHECK AND NOT has_english)
        list(APPEND sources "${source_dir}/NLS/TANGLOR.EN")
    endif()

    get_target_property(kaldrun kaldrun::kaldrun IMPORTED_LOCATION)
    get_target_property(kaldrun_check kaldrun::kaldrun-check IMPORTED_LOCATION)
    set(stage "${output_dir}/.kaldrun-${arg_TARGET}")
    set(outputs "${output_dir}/tanglor.lng")
    set(renames COMMAND "${CMAKE_COMMAND}" -E rename "${stage}/tanglor.lng" "${output_dir}/tanglor.lng")
    if(has_english)
        list(APPEND outputs "${output_dir}/DEFAULT.LNG")
        list(APPEND renames COMMAND "${CMAKE_COMMAND}" -E rename "${stage}/DEFAULT.LNG" "${output_dir}/DEFAULT.LNG")
    endif()
    set(check "")
    if(arg_CHECK)
        # -C: kaldrun-check's findings name the sources in SOURCE_DIR itself.
        set(check COMMAND "${kaldrun_check}" -C "${source_dir}" ${arg_CHECK_OPTIONS} -- ${arg_LANGUAGES})
    endif()

    # The previous run's leftovers in the private directory are removed
    # first, so that a file kaldrun did not write this time is never moved.
    list(JOIN arg_LANGUAGES " " codes)
    add_custom_command(OUTPUT ${outputs}
        ${check}
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${stage}"
        COMMAND "${CMAKE_COMMAND}" -E rm -f "${stage}/tanglor.lng" "${stage}/DEFAULT.LNG"
        COMMAND "${CMAKE_COMMAND}" -E create_symlink "${source_dir}/NLS" "${stage}/NLS"
        COMMAND "${CMAKE_COMMAND}" -E chdir "${stage}" "${kaldrun}" ${arg_LANGUAGES}
        ${renames}
        DEPENDS ${sources}
        COMMENT "kaldrun ${codes}: ${source_dir}/NLS into ${output_dir}"
        VERBATIM)
    add_custom_target(${arg_TARGET} ALL DEPENDS ${outputs})
    set_target_properties(${arg_TARGET} PROPERTIES KALDRUN_OUTPUTS "${outputs}")
endfunction()
