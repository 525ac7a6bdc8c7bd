# The Debian package, made by `cpack -G DEB` in a build folder (scripts/package.sh configures one
# for /usr). A build without the windows (VANTOR_BUILD_UI=OFF) makes vantor-cli: the same program
# and data without Qt, the menu entry and the icons; the two packages replace each other.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${VANTOR_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Vantor developers")
set(CPACK_PACKAGE_CONTACT "The Vantor developers <vantor@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "rename large numbers of files by script")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/StripPackage.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The long description; cpack puts the summary above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Vantor renames many files at once by a script: a list of steps that change
letter case, transliterate, add text built from templates, delete, insert or
replace parts of a name, apply regular expressions, number files with
counters, or take names from music tags, Exif data, picture sizes and page
titles. A run can be tried first as a dry run, asks before it takes a name
that is in use, and keeps an undo log.
")
if(VANTOR_BUILD_UI)
    string(APPEND CPACK_DEBIAN_PACKAGE_DESCRIPTION "
This package holds the program with its windows; the same scripts also run
from the command line. The package vantor-cli holds it without the windows.")
    set(CPACK_DEBIAN_PACKAGE_CONFLICTS vantor-cli)
    set(CPACK_DEBIAN_PACKAGE_REPLACES vantor-cli)
    # Qt's own texts (dialog buttons, the file dialogs) in the Russian interface.
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
else()
    string(APPEND CPACK_DEBIAN_PACKAGE_DESCRIPTION "
This package holds the program without its windows, for the command line and
machines without a display: it needs no Qt libraries.")
    set(CPACK_DEBIAN_PACKAGE_CONFLICTS vantor)
    set(CPACK_DEBIAN_PACKAGE_REPLACES vantor)
endif()

include(CPack)
