# The Debian package: `cpack -G DEB` in a configured and built tree.
# Its library dependencies are computed from the program by dpkg-shlibdeps
# (package dpkg-dev); the fonts are named by hand, since the program only looks
# them up by family name at run time: the window maps its Kai and Hei captions
# to AR PL UKai and WenQuanYi Micro Hei, and Arial to Liberation Sans.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pipecalc)
set(CPACK_PACKAGE_VENDOR "The PipeCalc developers")
set(CPACK_PACKAGE_CONTACT "The PipeCalc developers <pipecalc@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "hot-water heating pipe calculator")
# One string, wrapped for the control file: CPack indents each line by one blank.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "PipeCalc sizes the pipes of a hot-water space-heating network. From the"
    "supply and return temperatures and the heat load it derives the water flow;"
    "from the flow, the inner diameter, water density, wall roughness, length,"
    "local-resistance coefficient and single or double run it shows the velocity,"
    "the specific friction loss and the pressure loss of the run. Every edit"
    "recalculates at once.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own dialogs (files, printing, "replace?") are shown in Chinese from qt6-translations-l10n.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-arphic-ukai, fonts-wqy-microhei, fonts-liberation, qt6-translations-l10n")

# The licence as a Debian package states it: the copyright file in its documentation folder.
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
install(FILES ${PROJECT_SOURCE_DIR}/dist/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

include(CPack)
