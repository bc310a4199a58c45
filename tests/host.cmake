# The host library: loads the built plug-in libraries with dlopen and calls
# plugMain as a host does. Used by the tests and the benchmark; it needs no
# test framework, so the benchmark links it without GoogleTest.
get_property(QIVXF_PLUGIN_NAMES GLOBAL PROPERTY QIVXF_PLUGINS)
list(JOIN QIVXF_PLUGIN_NAMES "," QIVXF_PLUGIN_LIST)

add_library(qivxf_test_host STATIC ${CMAKE_CURRENT_LIST_DIR}/host.cpp)
target_include_directories(qivxf_test_host PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_definitions(qivxf_test_host PUBLIC
    QIVXF_PLUGIN_DIR="${QIVXF_PLUGIN_OUTPUT_DIR}"
    QIVXF_PLUGINS="${QIVXF_PLUGIN_LIST}")
target_link_libraries(qivxf_test_host PUBLIC ${CMAKE_DL_LIBS})
if(QIVXF_SANITIZE)
    target_compile_definitions(qivxf_test_host PRIVATE QIVXF_SANITIZE)
endif()
