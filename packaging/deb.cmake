# The Debian package, built by `cpack` (or `make package`) in the build tree.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME passport)
set(CPACK_PACKAGE_VENDOR "Passport maintainers")
set(CPACK_PACKAGE_CONTACT "Passport maintainers <maintainers@passport.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "electronic passport of a pupil's festival work")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "A desktop program in which a teacher fills in the passport of a pupil's work\n"
    "entered in a festival and saves it as a Windows-1251 text file named after\n"
    "the work's identifier.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY passport)
# Install with DESTDIR, so that the install rules see the real prefix (/usr), not the staging
# directory: the desktop entry carries the launcher's absolute path.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PASSPORT_HOMEPAGE})
# The libraries come from dpkg-shlibdeps; the font of the window is no library and is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-paratype)
# The launcher finds the documents folder with xdg-user-dir, and falls back to the home folder.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-user-dirs)

include(CPack)
