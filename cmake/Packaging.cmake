# Installing like a desktop program, and the Debian package built from that installation.
#   cmake --install build --prefix ~/.local        (or /usr/local as root)
#   cd build && cpack                               (mero_<version>_<arch>.deb)
include(GNUInstallDirs)

install(TARGETS mero mero-demo-server mero-tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The desktop entry beside the program is also how the program knows that it was installed:
# it then keeps its data in the per-user folder, never in the program's own folder.
install(FILES ${CMAKE_SOURCE_DIR}/dist/mero.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${MERO_ICON_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mero)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "MERO")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Indeksowanie akt stanu cywilnego i metryk ze skanów archiwalnych")
set(CPACK_PACKAGE_DESCRIPTION
    "MERO helps volunteers index genealogical records (births, marriages, deaths, registration \
books) from archive scans, with completion dictionaries and AI reading of scans, and sends the \
finished indexes to the project's indexing server. 'mero --demo' tries it offline against the \
bundled demo server.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "MERO <mero@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries the programs link come from dpkg-shlibdeps; what Qt loads at run time (the
# platform plugins that draw the windows), the libzip and libsodium the program loads when it
# unpacks an update or keeps a secret, and the icon theme the icons join are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libzip4, libsodium23, hicolor-icon-theme")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, qt6-image-formats-plugins, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
