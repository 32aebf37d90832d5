# The manual for the Windows .zip, which has no man: each page of
# KALDRUN_MANUAL_PAGES rendered as HTML by mandoc from the same source as the
# Linux packages' pages, the references between the pages made links, with a
# small style sheet and an index page, installed into the folder manual.
# Included by packaging.cmake in the Windows build.

find_program(KALDRUN_MANDOC mandoc)
if(NOT KALDRUN_MANDOC)
    message(FATAL_ERROR "mandoc not found: the Windows build renders the manual pages as HTML with it "
        "for the .zip. Install it (on Debian: apt install mandoc), or give its path with "
        "-D KALDRUN_MANDOC=/path/to/mandoc.")
endif()

set(manual_html_dir ${CMAKE_BINARY_DIR}/manual)

# The names of the pages (kaldrun.1, ...), which the render links to: joined
# by commas, as a list's semicolons would split the script's argument.
set(page_names "")
foreach(page IN LISTS KALDRUN_MANUAL_PAGES)
    cmake_path(GET page FILENAME name)
    list(APPEND page_names ${name})
endforeach()
string(REPLACE ";" "," page_names_argument "${page_names}")

# Each page: the source copied into the build with the project's address in
# place of @KALDRUN_HOMEPAGE@ (as the Linux packages' pages have it), then
# rendered at build time.
set(html_pages "")
foreach(page IN LISTS KALDRUN_MANUAL_PAGES)
    cmake_path(GET page FILENAME name)
    set(page_copy ${CMAKE_BINARY_DIR}/manual-source/${name})
    configure_file(${PROJECT_SOURCE_DIR}/${page} ${page_copy} @ONLY)
    add_custom_command(OUTPUT ${manual_html_dir}/${name}.html
        COMMAND ${CMAKE_COMMAND} -D MANDOC=${KALDRUN_MANDOC} -D SOURCE=${page_copy}
            -D OUTPUT=${manual_html_dir}/${name}.html -D PAGES=${page_names_argument}
            -P ${PROJECT_SOURCE_DIR}/cmake/manual_html_page.cmake
        DEPENDS ${page_copy} ${PROJECT_SOURCE_DIR}/cmake/manual_html_page.cmake
        VERBATIM)
    list(APPEND html_pages ${manual_html_dir}/${name}.html)
endforeach()
add_custom_target(manual_html ALL DEPENDS ${html_pages})

# Sets out_var to text with the characters that HTML reserves escaped.
function(kaldrun_html_escape text out_var)
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    string(REPLACE "\"" "&quot;" text "${text}")
    set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

# The index: each page with the line of its NAME section, so that a Windows
# user who opens the folder sees where to start.
set(index_entries "")
foreach(page IN LISTS KALDRUN_MANUAL_PAGES)
    cmake_path(GET page FILENAME name)
    file(READ ${PROJECT_SOURCE_DIR}/${page} page_text)
    if(NOT page_text MATCHES "\n\\.SH NAME\n([^\n]+)\n")
        message(FATAL_ERROR "${page} has no line '.SH NAME' followed by its name line")
    endif()
    set(name_text "${CMAKE_MATCH_1}")
    # "kaldrun\-po \- export ..." as man shows it: the title, and what it is.
    string(REPLACE "\\-" "-" name_text "${name_text}")
    if(NOT name_text MATCHES "^[^ ]+ - (.+)$")
        message(FATAL_ERROR "${page}: the line after .SH NAME is not 'name \\- description': ${name_text}")
    endif()
    kaldrun_html_escape("${CMAKE_MATCH_1}" description)
    string(REGEX REPLACE "\\.([0-9])$" "(\\1)" title "${name}")
    string(APPEND index_entries "<dt><a href=\"${name}.html\">${title}</a></dt>\n<dd>${description}</dd>\n")
endforeach()
kaldrun_html_escape("${KALDRUN_HOMEPAGE}" homepage)
set(index_html "<!DOCTYPE html>
<html lang=\"en\">
<head>
<meta charset=\"utf-8\"/>
<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\"/>
<link rel=\"stylesheet\" href=\"manual.css\" type=\"text/css\" media=\"all\"/>
<title>kaldrun ${PROJECT_VERSION} manual</title>
</head>
<body>
<h1 class=\"index\">kaldrun ${PROJECT_VERSION} manual</h1>
<p>The manual pages of the four programs and of the files they read and write, the same pages
that <b>man</b> shows on Linux. Each program's page has every option, message and exit status.</p>
<dl class=\"index\">
${index_entries}</dl>
<p>Report problems on the kaldrun home page, <a href=\"${homepage}\">${homepage}</a>: see
REPORTING PROBLEMS in each page for what to send.</p>
</body>
</html>
")
# Written only when it changed, so that a new configure rebuilds nothing.
file(CONFIGURE OUTPUT ${manual_html_dir}/index.html CONTENT "${index_html}" @ONLY)

install(FILES ${html_pages} ${manual_html_dir}/index.html ${PROJECT_SOURCE_DIR}/packaging/manual.css
    DESTINATION manual)
