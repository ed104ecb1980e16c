# `cpack -G DEB` in a build directory makes the Debian package of what `cmake --install`
# installs: the program, its translation table, its menu entry and its icons. The package's
# dependencies are the libraries the executable links, found by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME veltrano-contact-manager)
set(CPACK_PACKAGE_VENDOR "Veltrano")
set(CPACK_PACKAGE_CONTACT "Veltrano Contact Manager developers <developers@veltrano.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Contact manager with pictures, folders and groups")
set(CPACK_PACKAGE_DESCRIPTION
    "Keeps a local database of contacts with their pictures, finds them by any combination of
criteria as you type, shows them as grids, lists and picture panels, files them in folders and
groups, imports and exports text files, and backs them up. In English and Portuguese.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY veltrano-contact-manager)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What no library link reveals: the picture formats Qt reads through plugins, and Qt's own
# texts in Portuguese.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-image-formats-plugins, qt6-translations-l10n")
include(CPack)
