# qivxf_plugin(<PluginName> <kernel sources>...)
# Builds <PluginName>.so (<PluginName>.dll on Windows) from plugins/<PluginName>.cpp, the kernel sources and
# the framework, exporting plugMain and nothing else.
set(QIVXF_PLUGIN_OUTPUT_DIR ${CMAKE_BINARY_DIR}/plugins)

function(qivxf_plugin name)
    list(TRANSFORM ARGN PREPEND ${PROJECT_SOURCE_DIR}/)
    add_library(${name} MODULE ${PROJECT_SOURCE_DIR}/plugins/${name}.cpp ${ARGN})
    target_link_libraries(${name} PRIVATE qivxf_framework)
    set_target_properties(${name} PROPERTIES
        PREFIX ""
        OUTPUT_NAME ${name}
        LIBRARY_OUTPUT_DIRECTORY ${QIVXF_PLUGIN_OUTPUT_DIR}
        RUNTIME_OUTPUT_DIRECTORY ${QIVXF_PLUGIN_OUTPUT_DIR})
    if(WIN32)
        # plugMain under its plain name, not the stdcall decoration plugMain@12.
        target_link_options(${name} PRIVATE -Wl,--kill-at)
    else()
        # -z nodelete: a host's dlclose must not unmap the OpenMP runtime that
        # a parallel row loop pulled in, while its idle worker threads live on.
        target_link_options(${name} PRIVATE
            -Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/exports.map -Wl,-z,nodelete)
        if(NOT QIVXF_RUNTIME_FROM_HOST)
            target_link_options(${name} PRIVATE -Wl,--no-undefined)
        endif()
        set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/exports.map)
    endif()
    set_property(GLOBAL APPEND PROPERTY QIVXF_PLUGINS ${name})
endfunction()
