# cmake --install <build> --prefix P: the FreeFrame plug-ins in P/lib/freeframe/,
# the frei0r libraries in P/lib/frei0r-1/ (where MLT, GStreamer and other
# frei0r hosts look), the qivxf tool in P/bin/ with its manual page, and the
# preview picture with the documentation. cpack -G DEB packs the same for /usr.
include(GNUInstallDirs)

# Plain lib/, not the multiarch folder: the hosts' search paths name these.
set(QIVXF_FREEFRAME_INSTALL_DIR lib/freeframe)
set(QIVXF_FREI0R_INSTALL_DIR lib/frei0r-1)

get_property(QIVXF_INSTALLED_PLUGINS GLOBAL PROPERTY QIVXF_PLUGINS)
install(TARGETS ${QIVXF_INSTALLED_PLUGINS}
        LIBRARY DESTINATION ${QIVXF_FREEFRAME_INSTALL_DIR}
        RUNTIME DESTINATION ${QIVXF_FREEFRAME_INSTALL_DIR})
get_property(QIVXF_INSTALLED_FREI0R_LIBRARIES GLOBAL PROPERTY QIVXF_FREI0R_LIBRARIES)
if(QIVXF_INSTALLED_FREI0R_LIBRARIES)
    install(TARGETS ${QIVXF_INSTALLED_FREI0R_LIBRARIES} LIBRARY DESTINATION ${QIVXF_FREI0R_INSTALL_DIR})
endif()
if(TARGET qivxf)
    install(TARGETS qivxf RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES docs/qivxf.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
install(FILES docs/transitions.png DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qivxf)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "QivXF developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Twenty-two video transitions as FreeFrame 1.0 and frei0r plug-ins")
set(CPACK_PACKAGE_DESCRIPTION "Real-time video transition plug-ins: fades, wipes, lines, zooms and \
distortions, each a FreeFrame 1.0 plug-in (lib/freeframe) and a frei0r mixer2 library \
(lib/frei0r-1) for MLT, Kdenlive and GStreamer, with the qivxf tool that lists \
and renders them.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
# What the libraries and the tool link: the C and C++ runtimes and libpng
# (the tool), and libwebp or FFmpeg's libraries where the
# tool was built with them. dpkg-shlibdeps (dpkg-dev) lists exactly what the
# packed files need; without it the package declares the three every build links.
find_program(QIVXF_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(QIVXF_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libpng16-16")
    message(STATUS "QivXF: no dpkg-shlibdeps (dpkg-dev): a Debian package made by cpack declares "
                   "libc6, libstdc++6 and libpng16-16 only, whatever else the tool links")
endif()
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
