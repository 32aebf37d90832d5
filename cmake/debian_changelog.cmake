# The Debian changelog of the .deb, made from the newest entry of NEWS.md: its
# heading "## VERSION (YYYY-MM-DD)" gives the version and the date, its "- "
# points (with their indented continuation lines) become the "  * " lines.
# The date is the entry's, never the clock's, so that every build of one
# NEWS.md writes the same bytes.
#
# packaging.cmake includes this file and calls kaldrun_debian_changelog. It
# also runs as a script, for its test:
#   cmake -D NEWS=NEWS.md -D VERSION=1.0 -D "MAINTAINER=Name <address>"
#         -D OUTPUT=changelog -P debian_changelog.cmake

# The widest line of the changelog: lintian wants lines under 80 columns.
set(KALDRUN_CHANGELOG_WIDTH 78)

# Sets out_var to the date YYYY-MM-DD as RFC 2822 writes it at midnight UTC
# ("Sun, 13 Dec 2026 00:00:00 +0000"), as Debian's changelog trailer needs it.
# Stops the configure with a message naming news for a date that is not a
# real one.
function(kaldrun_rfc2822_midnight news date out_var)
    if(NOT date MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
        message(FATAL_ERROR "${news}: '${date}' is not a date written YYYY-MM-DD")
    endif()
    set(year ${CMAKE_MATCH_1})
    set(day_of_month ${CMAKE_MATCH_3})
    # Without leading zeros, which are no part of a decimal number to math().
    string(REGEX REPLACE "^0" "" month "${CMAKE_MATCH_2}")
    string(REGEX REPLACE "^0" "" day "${day_of_month}")
    set(month_days 31 28 31 30 31 30 31 31 30 31 30 31)
    math(EXPR by_4 "${year} % 4")
    math(EXPR by_100 "${year} % 100")
    math(EXPR by_400 "${year} % 400")
    set(leap FALSE)
    if((by_4 EQUAL 0 AND NOT by_100 EQUAL 0) OR by_400 EQUAL 0)
        set(leap TRUE)
    endif()
    if(month LESS 1 OR month GREATER 12)
        message(FATAL_ERROR "${news}: the date ${date} has no month ${month}")
    endif()
    math(EXPR index "${month} - 1")
    list(GET month_days ${index} last_day)
    if(month EQUAL 2 AND leap)
        set(last_day 29)
    endif()
    if(day LESS 1 OR day GREATER last_day)
        message(FATAL_ERROR "${news}: the date ${date} has no day ${day}")
    endif()
    # The day of the week by Sakamoto's method: an offset for each month of a
    # year that starts in March, so that the leap day comes last.
    set(month_offsets 0 3 2 5 0 3 5 1 4 6 2 4)
    list(GET month_offsets ${index} offset)
    set(y ${year})
    if(month LESS 3)
        math(EXPR y "${y} - 1")
    endif()
    math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${offset} + ${day}) % 7")
    set(weekday_names Sun Mon Tue Wed Thu Fri Sat)
    list(GET weekday_names ${weekday} weekday_name)
    set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(GET month_names ${index} month_name)
    set(${out_var} "${weekday_name}, ${day_of_month} ${month_name} ${year} 00:00:00 +0000" PARENT_SCOPE)
endfunction()

# Sets out_var to text as one changelog point: "  * " before its first line,
# four spaces before the others, every line at most KALDRUN_CHANGELOG_WIDTH
# columns (a single word longer than that stands alone on its line).
function(kaldrun_changelog_point text out_var)
    string(REGEX REPLACE "[ \t]+" ";" words "${text}")
    set(point "")
    set(line "  *")
    foreach(word IN LISTS words)
        string(LENGTH "${line} ${word}" length)
        if(length GREATER KALDRUN_CHANGELOG_WIDTH AND NOT line MATCHES "^ *\\*?$")
            string(APPEND point "${line}\n")
            set(line "   ")
        endif()
        string(APPEND line " ${word}")
    endforeach()
    set(${out_var} "${point}${line}\n" PARENT_SCOPE)
endfunction()

# Writes output, the Debian changelog of the package kaldrun at version, from
# the newest entry of the file news, with maintainer ("Name <address>") in
# its trailer. Stops the configure, saying what to mend, when that entry is
# for another version, has no points, or holds anything but points.
function(kaldrun_debian_changelog news version maintainer output)
    if(NOT maintainer MATCHES "^[^<>]*[^<> ] <[^<>@ ]+@[^<> ]+>$")
        message(FATAL_ERROR "The maintainer '${maintainer}' is not a name and an address in angle "
            "brackets, as Debian requires: set KALDRUN_MAINTAINER to \"Name <name@example.org>\"")
    endif()
    file(READ "${news}" content)
    # The text is walked as a CMake list of lines, in which ';' would split a
    # line, '[' ']' would join lines, and a backslash would escape the ';'
    # that follows it (at the end of a line, or before a space once the words
    # are split): they stand as control bytes meanwhile.
    string(ASCII 1 semicolon)
    string(ASCII 2 open_bracket)
    string(ASCII 3 close_bracket)
    string(ASCII 4 backslash)
    string(REPLACE "\\" "${backslash}" content "${content}")
    string(REPLACE ";" "${semicolon}" content "${content}")
    string(REPLACE "[" "${open_bracket}" content "${content}")
    string(REPLACE "]" "${close_bracket}" content "${content}")
    string(REPLACE "\n" ";" lines "${content}")

    set(number 0)
    set(in_entry FALSE)
    set(points "")
    set(point "")
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        if(line MATCHES "^## ")
            if(in_entry)
                break()
            endif()
            if(NOT line MATCHES "^## ([0-9][0-9.]*) \\(([0-9-]+)\\)$")
                message(FATAL_ERROR "${news}:${number}: the newest entry's heading is not "
                    "'## VERSION (YYYY-MM-DD)': ${line}")
            endif()
            set(entry_version ${CMAKE_MATCH_1})
            set(entry_date ${CMAKE_MATCH_2})
            set(in_entry TRUE)
        elseif(NOT in_entry OR line MATCHES "^[ \t]*$")
            continue()
        elseif(line MATCHES "^- (.*)$")
            if(NOT point STREQUAL "")
                list(APPEND points "${point}")
            endif()
            set(point "${CMAKE_MATCH_1}")
        elseif(line MATCHES "^  +([^ ].*)$" AND NOT point STREQUAL "")
            string(APPEND point " ${CMAKE_MATCH_1}")
        else()
            message(FATAL_ERROR "${news}:${number}: the newest entry holds only points, each a "
                "line that starts with '- ' and its continuation lines indented by two spaces, "
                "which become the Debian changelog's entry; this line is neither: ${line}")
        endif()
    endforeach()
    if(NOT in_entry)
        message(FATAL_ERROR "${news} has no entry: its newest version needs a heading "
            "'## ${version} (YYYY-MM-DD)' and its points")
    endif()
    if(NOT point STREQUAL "")
        list(APPEND points "${point}")
    endif()
    if(NOT entry_version STREQUAL version)
        message(FATAL_ERROR "${news}'s newest entry is for version ${entry_version}, but project() "
            "in CMakeLists.txt says ${version}: add an entry '## ${version} (YYYY-MM-DD)' at the top "
            "of ${news} with what ${version} brings, or mend the version that is wrong")
    endif()
    if(points STREQUAL "")
        message(FATAL_ERROR "${news}'s newest entry, ${entry_version}, has no points ('- ' lines)")
    endif()

    kaldrun_rfc2822_midnight("${news}" ${entry_date} date)
    set(changelog "kaldrun (${version}) unstable; urgency=medium\n\n")
    foreach(point IN LISTS points)
        # Markdown's code spans and strong emphasis, which a changelog shows as
        # they are typed, are left out.
        string(REPLACE "`" "" point "${point}")
        string(REPLACE "**" "" point "${point}")
        kaldrun_changelog_point("${point}" text)
        string(APPEND changelog "${text}")
    endforeach()
    string(APPEND changelog "\n -- ${maintainer}  ${date}\n")
    string(REPLACE "${semicolon}" ";" changelog "${changelog}")
    string(REPLACE "${open_bracket}" "[" changelog "${changelog}")
    string(REPLACE "${close_bracket}" "]" changelog "${changelog}")
    string(REPLACE "${backslash}" "\\" changelog "${changelog}")
    # Written only when it changed, so that a new configure compresses and
    # installs nothing again.
    file(WRITE "${output}.new" "${changelog}")
    file(COPY_FILE "${output}.new" "${output}" ONLY_IF_DIFFERENT)
    file(REMOVE "${output}.new")
    if(NOT CMAKE_SCRIPT_MODE_FILE)
        # A new entry in NEWS.md configures again.
        set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${news}")
    endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    kaldrun_debian_changelog("${NEWS}" "${VERSION}" "${MAINTAINER}" "${OUTPUT}")
endif()
