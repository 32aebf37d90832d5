# Renders one manual page as HTML for the Windows .zip (see manual_html.cmake):
#   cmake -D MANDOC=mandoc -D SOURCE=kaldrun.1 -D OUTPUT=kaldrun.1.html
#         -D PAGES=kaldrun.1,kaldrun.5 -P manual_html_page.cmake
# SOURCE is the page with its address filled in; PAGES names the pages that
# OUTPUT's folder holds, as NAME.SECTION.html, and that this page may refer to.
# Fails, writing nothing, when mandoc warns about the page.

file(READ "${SOURCE}" roff)
# The pages indent each example with ".in +4n" before ".EX" and ".in" after
# ".EE", which mandoc renders as an empty line before and after it; the style
# sheet indents the example instead. Each request becomes a comment, so that
# mandoc's line numbers are the page's.
string(REPLACE "\n.in +4n\n.EX\n" "\n.\\\" .in +4n\n.EX\n" roff "${roff}")
string(REPLACE "\n.EE\n.in\n" "\n.EE\n.\\\" .in\n" roff "${roff}")
if(roff MATCHES "\n\\.in")
    message(FATAL_ERROR "${SOURCE}: an .in request that is not around an example, which mandoc "
        "would render as an empty line")
endif()
cmake_path(GET SOURCE PARENT_PATH source_dir)
cmake_path(GET SOURCE FILENAME name)
set(roff_copy "${source_dir}/for-html/${name}")
file(WRITE "${roff_copy}" "${roff}")

# -W warning: mandoc tells every fault at the warning level or above (its
# style hints are left out), and any of them fails the page. The style sheet
# replaces mandoc's own, which is inline.
execute_process(COMMAND "${MANDOC}" -Thtml -W warning -Ostyle=manual.css "${roff_copy}"
    OUTPUT_VARIABLE html
    ERROR_VARIABLE complaints
    RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT complaints STREQUAL "")
    message(FATAL_ERROR "mandoc (status ${status}) on ${SOURCE}, whose lines are those of "
        "${roff_copy}:\n${complaints}")
endif()

# mandoc's -Oman links the references of mdoc pages (.Xr) alone; a man page's
# ".BR kaldrun\-po (1)" comes out as <b>kaldrun-po</b>(1), made a link here
# for every page of the folder.
string(REPLACE "," ";" pages "${PAGES}")
foreach(page IN LISTS pages)
    if(NOT page MATCHES "^(.+)\\.([0-9])$")
        message(FATAL_ERROR "PAGES: '${page}' is not NAME.SECTION")
    endif()
    set(reference "<b>${CMAKE_MATCH_1}</b>(${CMAKE_MATCH_2})")
    string(REPLACE "${reference}" "<a class=\"Xr\" href=\"${page}.html\">${reference}</a>" html "${html}")
endforeach()

# The manual's name in the heading of the page leads to the index.
set(volume "<td class=\"head-vol\">kaldrun manual</td>")
string(FIND "${html}" "${volume}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "mandoc's page for ${SOURCE} has no heading '${volume}', to link to the index")
endif()
string(REPLACE "${volume}" "<td class=\"head-vol\"><a href=\"index.html\">kaldrun manual</a></td>" html "${html}")

file(WRITE "${OUTPUT}" "${html}")
