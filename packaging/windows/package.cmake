# The Windows packages: everything in one folder (the program, its launcher and data tool, the
# list, a read-me and the licences), as the ZIP made by CPack and as the installer made by
# makensis (target windows_installer). The launcher is what the installer's Start-menu entry
# starts: it keeps each user's list in %LOCALAPPDATA%\Tavrin2, out of the installer's reach.
install(TARGETS tavr2-data tavr2-launch RUNTIME DESTINATION .)
set(TAVR2_VERSION ${PROJECT_VERSION})
string(LENGTH "Tavrin2 ${TAVR2_VERSION} for Windows" title_length)
string(REPEAT "=" ${title_length} TAVR2_README_RULE)
configure_file(${CMAKE_CURRENT_LIST_DIR}/README.txt ${CMAKE_CURRENT_BINARY_DIR}/README.txt @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
set(TAVR2_DATA_LICENSE ${PROJECT_SOURCE_DIR}/data/LOCALITIES-LICENSE.md)
if(EXISTS ${TAVR2_DATA_LICENSE})
    install(FILES ${TAVR2_DATA_LICENSE} ${PROJECT_SOURCE_DIR}/data/ODbL-1.0.txt DESTINATION .)
else()
    message(WARNING "${TAVR2_DATA_LICENSE} is missing: the Windows packages lack the list's licence")
endif()

# The licences of what a static link puts into the programs: Qt's, with those of the code it
# bundles, which scripts/build-qt-windows.sh keeps beside the Qt it builds, and the MinGW-w64
# and GCC runtimes' from Debian's packages.
get_filename_component(TAVR2_QT_PREFIX ${Qt6_DIR}/../../.. ABSOLUTE)
set(TAVR2_QT_LICENSES ${TAVR2_QT_PREFIX}/licenses)
if(EXISTS ${TAVR2_QT_LICENSES}/SOURCE-VERSION)
    file(READ ${TAVR2_QT_LICENSES}/SOURCE-VERSION TAVR2_QT_SOURCE)
    string(STRIP "${TAVR2_QT_SOURCE}" TAVR2_QT_SOURCE)
    set(TAVR2_QT_VERSION ${Qt6_VERSION})
    # "qt6-base 6.4.2+dfsg-10": the package's version, and the upstream one its tarball names.
    string(REGEX REPLACE "^qt6-base " "" TAVR2_QT_PACKAGE_VERSION "${TAVR2_QT_SOURCE}")
    string(REGEX REPLACE "-[^-]*$" "" TAVR2_QT_UPSTREAM_VERSION "${TAVR2_QT_PACKAGE_VERSION}")
    configure_file(${CMAKE_CURRENT_LIST_DIR}/licenses-README.txt
                   ${CMAKE_CURRENT_BINARY_DIR}/licenses-README.txt @ONLY)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/licenses-README.txt DESTINATION licenses RENAME README.txt)
    install(FILES ${TAVR2_QT_LICENSES}/LGPL-3.0-only.txt ${TAVR2_QT_LICENSES}/GPL-3.0-only.txt
                  ${TAVR2_QT_LICENSES}/debian-copyright ${TAVR2_QT_PREFIX}/configure-line.txt
            DESTINATION licenses/qt)
    install(DIRECTORY ${TAVR2_QT_LICENSES}/3rdparty DESTINATION licenses/qt)
else()
    message(WARNING "${TAVR2_QT_LICENSES} is missing: the Windows packages lack Qt's licences "
                    "(use the Qt that scripts/build-qt-windows.sh builds)")
endif()
install(FILES /usr/share/doc/mingw-w64-x86-64-dev/copyright DESTINATION licenses/mingw-w64)
install(FILES /usr/share/doc/gcc-mingw-w64-base/copyright DESTINATION licenses/gcc)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME Tavrin2-${PROJECT_VERSION}-windows-x64)

# The installer: per user, into %LOCALAPPDATA%\Programs\Tavrin2, from the files installed into
# a folder of the build.
find_program(TAVR2_MAKENSIS makensis)
if(TAVR2_MAKENSIS)
    set(TAVR2_INSTALLER ${CMAKE_BINARY_DIR}/Tavrin2-${PROJECT_VERSION}-windows-x64-setup.exe)
    add_custom_target(windows_installer
        COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/installer-files
        COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --strip --prefix ${CMAKE_BINARY_DIR}/installer-files
        COMMAND ${CMAKE_COMMAND} -DFILES=${CMAKE_BINARY_DIR}/installer-files
                -DSCRIPT=${CMAKE_CURRENT_LIST_DIR}/tavrin2.nsi -DOUTPUT=${TAVR2_INSTALLER}
                -DVERSION=${PROJECT_VERSION} -DRELEASE_DATE=${TAVR2_RELEASE_DATE} -DMAKENSIS=${TAVR2_MAKENSIS}
                -DSOURCE_DATE_EPOCH=${TAVR2_SOURCE_DATE_EPOCH}
                -P ${CMAKE_CURRENT_LIST_DIR}/installer.cmake
        DEPENDS tavr2 tavr2-data tavr2-launch tavr2_datafile
        COMMENT "Making ${TAVR2_INSTALLER}"
        VERBATIM)
endif()

# Last of all install steps, so that it finds every text file.
install(CODE "include(\"${CMAKE_CURRENT_LIST_DIR}/crlf.cmake\")\ntavr2_crlf_installed()")
