# The Debian package: `cpack -G DEB` in the build folder makes duplora_<version>_<arch>.deb
# from the install rules (cmake/install.cmake), laid out under /usr.
set(CPACK_PACKAGE_NAME duplora)
set(CPACK_PACKAGE_VENDOR "The Duplora developers")
set(CPACK_PACKAGE_CONTACT "The Duplora developers <developers@duplora.example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "copy a set of files into a set of folders")
# Debian wants the lines of the long description no longer than 80 characters.
set(CPACK_PACKAGE_DESCRIPTION [[
Duplora copies every file of one list into every folder of another. You build
the two lists, choose how many folder levels of each file to keep below the
destination and whether clashing names get a number, and read the copy plan
before anything is written. Missing folders are created and existing files
are replaced safely.

The package holds the window program duplora and the command-line program
duplora-cli, which builds the same plan and carries it out for scripts.]])
set(CPACK_PACKAGE_HOMEPAGE_URL https://duplora.example.com/)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from what the programs link (dpkg-shlibdeps); the window also needs Qt's
# platform plug-ins, which no program links and libqt6gui6 only recommends.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)

include(CPack)
