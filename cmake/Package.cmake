# The Debian package: `cpack -G DEB` in the build folder makes trevola_VERSION_ARCH.deb from
# the install rules (cmake/Install.cmake), with its dependencies found by dpkg-shlibdeps.

set(CPACK_PACKAGE_NAME trevola)
set(CPACK_PACKAGE_VENDOR "TREVOLA developers")
set(CPACK_PACKAGE_CONTACT "${TREVOLA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
  "TREVOLA paints pictures made of coloured blocks in the 16 text-mode colours,\n"
  "with the mouse and the keyboard, on one 320 x 200 screen in a window, and\n"
  "writes them as ANSI art. Five strips of 80 x 200 blocks are kept at once,\n"
  "and an album lays them side by side.\n"
  "\n"
  "The package also holds trevola-play, which runs the editor without a window\n"
  "from a script of keys and clicks, and trevola-convert, which converts the\n"
  "program's strips and albums to and from ANSI text and PNG pictures.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TREVOLA_MAINTAINER}")

# The last commit's time (none outside a git checkout) for the package's file times.
execute_process(COMMAND git log -1 --format=%ct WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  OUTPUT_VARIABLE TREVOLA_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
configure_file(${CMAKE_SOURCE_DIR}/cmake/PackageTime.cmake.in
  ${CMAKE_BINARY_DIR}/PackageTime.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/PackageTime.cmake)

include(CPack)
