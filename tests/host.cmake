# The test host: the host core plus what only tests and the benchmark need. It
# needs no test framework, so the benchmark links it without GoogleTest.
get_property(QIVXF_PLUGIN_NAMES GLOBAL PROPERTY QIVXF_PLUGINS)
list(JOIN QIVXF_PLUGIN_NAMES "," QIVXF_PLUGIN_LIST)

add_library(qivxf_test_host STATIC ${CMAKE_CURRENT_LIST_DIR}/host.cpp)
target_compile_definitions(qivxf_test_host PUBLIC
    QIVXF_PLUGIN_DIR="${QIVXF_PLUGIN_OUTPUT_DIR}"
    QIVXF_PLUGINS="${QIVXF_PLUGIN_LIST}")
target_link_libraries(qivxf_test_host PUBLIC qivxf_host)
