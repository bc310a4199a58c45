# qivxf_plugin(<PluginName> <definition> <kernel sources>...), paths below effects/
# Builds <PluginName>.so (<PluginName>.dll on Windows) from the definition, the kernel sources and
# the framework, exporting plugMain and nothing else; with QIVXF_FREI0R also
# its frei0r library from the same objects (adapters/frei0r/).
set(QIVXF_PLUGIN_OUTPUT_DIR ${CMAKE_BINARY_DIR}/plugins)
set(QIVXF_FREI0R_OUTPUT_DIR ${CMAKE_BINARY_DIR}/frei0r)

# Exports exactly what the version script names, and nothing else.
function(qivxf_export_only target map)
    if(WIN32)
        return()
    endif()
    # -z nodelete: a host's dlclose must not unmap the code the row loops'
    # worker threads wait in; they live as long as the process.
    target_link_options(${target} PRIVATE -Wl,--version-script=${map} -Wl,-z,nodelete)
    if(NOT QIVXF_RUNTIME_FROM_HOST)
        target_link_options(${target} PRIVATE -Wl,--no-undefined)
    endif()
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${map})
endfunction()

function(qivxf_plugin name)
    list(TRANSFORM ARGN PREPEND ${PROJECT_SOURCE_DIR}/effects/)
    # The definition and the kernel, compiled once for every library of the plug-in.
    add_library(${name}_objects OBJECT ${ARGN})
    target_link_libraries(${name}_objects PUBLIC qivxf_framework)

    add_library(${name} MODULE)
    target_link_libraries(${name} PRIVATE ${name}_objects qivxf_framework)
    set_target_properties(${name} PROPERTIES
        PREFIX ""
        OUTPUT_NAME ${name}
        LIBRARY_OUTPUT_DIRECTORY ${QIVXF_PLUGIN_OUTPUT_DIR}
        RUNTIME_OUTPUT_DIRECTORY ${QIVXF_PLUGIN_OUTPUT_DIR})
    if(WIN32)
        # plugMain under its plain name, not the stdcall decoration plugMain@12.
        target_link_options(${name} PRIVATE -Wl,--kill-at)
    endif()
    qivxf_export_only(${name} ${PROJECT_SOURCE_DIR}/cmake/exports.map)
    set_property(GLOBAL APPEND PROPERTY QIVXF_PLUGINS ${name})

    if(QIVXF_FREI0R)
        qivxf_frei0r_library(${name})
    endif()
endfunction()
