# cmake -DBUILD_DIR=<build> -DPREFIX=<fresh folder> -DLIBRARIES=<a,b,...> -P kdenlive_install_check.cmake
# Installs the build into a fresh prefix and checks that the Kdenlive
# description of every frei0r library, and nothing else, lands in
# share/kdenlive/transitions/, the folder Kdenlive reads its own from.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
file(GLOB installed RELATIVE "${PREFIX}/share/kdenlive/transitions" "${PREFIX}/share/kdenlive/transitions/*")
string(REPLACE "," ";" libraries "${LIBRARIES}")
set(expected "")
foreach(library IN LISTS libraries)
    list(APPEND expected "frei0r_${library}.xml")
endforeach()
list(SORT installed)
list(SORT expected)
file(REMOVE_RECURSE "${PREFIX}")
if(NOT installed STREQUAL expected)
    message(FATAL_ERROR "installed: ${installed}\nexpected: ${expected}")
endif()
