# The Debian package, built by `cpack` (or `make package`) in the build tree. Its version is the
# project's, and its maintainer the author of the changelog's newest entry.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME passport)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Passport maintainers")
set(CPACK_PACKAGE_CONTACT ${PASSPORT_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "electronic passports of pupils' festival works")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "With passport, a teacher fills in the passport of a pupil's work entered in\n"
    "a festival, in one window, and saves it as a Windows-1251 text file named\n"
    "after the work's identifier. With passport-collect, the festival's\n"
    "organisers gather such files into one checked XLSX or CSV table.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY passport)
# Install with DESTDIR, so that the install rules see the real prefix (/usr), not the staging
# directory: the desktop entry carries the launcher's absolute path.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PASSPORT_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/strip-comment.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
# Homepage: project()'s HOMEPAGE_URL, left out while there is none.
# The libraries come from dpkg-shlibdeps. The window's bitmap face is in the package; the outline
# face that takes its place on screens of a higher pixel ratio is no library and is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-liberation2)
# The launcher finds the documents folder with xdg-user-dir, and falls back to the home folder.
# On a Wayland desktop Qt needs its Wayland plugin to run natively; without it, it runs through
# XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-user-dirs, qt6-wayland")

include(CPack)
