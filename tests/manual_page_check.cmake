# Every option the tool's help lists has an entry of its own in the manual
# page, so that the page cannot fall behind the tool unnoticed.
#   cmake -DTOOL=<qivxf> -DPAGE=<qivxf.1> -DMIX=ON|OFF -P manual_page_check.cmake
# `qivxf --help` is checked against the section OPTIONS (but for its usage
# line of mix), `qivxf mix --help` (where the tool was built with mix)
# against MIX OPTIONS. An entry is the
# tag line of a .TP paragraph, so an option named only in passing in the text
# does not count as documented.

foreach(variable TOOL PAGE)
    if(NOT ${variable})
        message(FATAL_ERROR "manual_page_check: ${variable} is not set")
    endif()
endforeach()

# The tag lines of each section, dashes unescaped: "\-\-plugins" is "--plugins".
file(STRINGS ${PAGE} pageLines)
set(section "")
set(tagIsNext FALSE)
foreach(line IN LISTS pageLines)
    if(line MATCHES "^\\.SH +\"?([^\"]*)\"?$")
        string(MAKE_C_IDENTIFIER "${CMAKE_MATCH_1}" section)
        set(tagIsNext FALSE)
    elseif(line MATCHES "^\\.TP")
        set(tagIsNext TRUE)
    elseif(tagIsNext)
        string(REPLACE "\\-" "-" tag "${line}")
        string(APPEND tags_${section} " ${tag} ")
        set(tagIsNext FALSE)
    endif()
endforeach()

set(failures "")
function(check_help section)
    list(JOIN ARGN " " command)
    execute_process(COMMAND ${TOOL} ${ARGN} OUTPUT_VARIABLE help RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "qivxf ${command} ended with ${status}")
    endif()
    if(NOT section STREQUAL "MIX_OPTIONS")
        # mix's options are checked from its own help.
        string(REGEX REPLACE "[^\n]*qivxf mix [^\n]*\n" "" help "${help}")
    endif()
    # Long options anywhere, short ones where they stand as words ("-o, --output").
    string(REGEX MATCHALL "--[a-z][a-z0-9-]*|[ ,(|]-[a-z][ ,)|]" found "${help}")
    list(TRANSFORM found STRIP)
    list(TRANSFORM found REPLACE "^[,(|]|[,)|]$" "")
    list(REMOVE_DUPLICATES found)
    list(LENGTH found count)
    if(count EQUAL 0)
        message(FATAL_ERROR "qivxf ${command} lists no options:\n${help}")
    endif()
    foreach(option IN LISTS found)
        if(NOT tags_${section} MATCHES "[ \"(|,]${option}[ \"),|]")
            list(APPEND failures "${option} (qivxf ${command}) has no entry under ${section} in ${PAGE}")
        endif()
    endforeach()
    message(STATUS "qivxf ${command} lists ${count} options")
    set(failures "${failures}" PARENT_SCOPE)
endfunction()

check_help(OPTIONS --help)
if(MIX)
    check_help(MIX_OPTIONS mix --help)
endif()
if(failures)
    list(JOIN failures "\n" text)
    message(FATAL_ERROR "${text}")
endif()
