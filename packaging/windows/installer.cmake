# Makes the installer with makensis from the files installed into FILES: writes the lists of
# what it installs and what its uninstaller removes, then runs tavrin2.nsi.
# cmake -DFILES=folder -DSCRIPT=tavrin2.nsi -DOUTPUT=setup.exe -DVERSION=1.0 -DMAKENSIS=makensis
#       [-DRELEASE_DATE=YYYY-MM-DD] [-DSOURCE_DATE_EPOCH=seconds] -P installer.cmake
# RELEASE_DATE defaults to the date of the changelog's top entry.
cmake_minimum_required(VERSION 3.22)
get_filename_component(here ${CMAKE_CURRENT_LIST_FILE} DIRECTORY)
include(${here}/crlf.cmake)
include(${here}/../../cmake/releaseinfo.cmake)
if(NOT RELEASE_DATE)
    tavr2_read_changelog(${here}/../debian/changelog changelog_version RELEASE_DATE)
endif()
tavr2_release_info(${VERSION} ${RELEASE_DATE})
file(GLOB_RECURSE files RELATIVE ${FILES} LIST_DIRECTORIES false ${FILES}/*)
file(GLOB_RECURSE folders RELATIVE ${FILES} LIST_DIRECTORIES true ${FILES}/*)
list(REMOVE_ITEM folders ${files})
list(SORT files)
list(SORT folders)
foreach(needed IN ITEMS tavr2.exe tavr2-launch.exe tavr2.dat share/tavr2/tavr2.dat)
    if(NOT needed IN_LIST files)
        message(FATAL_ERROR "${FILES} lacks ${needed}")
    endif()
endforeach()

set(install_lines "")
set(uninstall_lines "")
set(current_folder "")
foreach(file IN LISTS files)
    get_filename_component(folder ${file} DIRECTORY)
    if(NOT folder STREQUAL current_folder OR install_lines STREQUAL "")
        string(REPLACE "/" "\\" windows_folder "\\${folder}")
        if(folder STREQUAL "")
            set(windows_folder "")
        endif()
        string(APPEND install_lines "SetOutPath \"$INSTDIR${windows_folder}\"\n")
        set(current_folder ${folder})
    endif()
    string(APPEND install_lines "File \"${FILES}/${file}\"\n")
    string(REPLACE "/" "\\" windows_file "${file}")
    string(APPEND uninstall_lines "Delete \"$INSTDIR\\${windows_file}\"\n")
endforeach()
# Deepest folders first, so each is empty when its turn comes; RMDir leaves a folder that
# still holds something of the user's.
list(REVERSE folders)
foreach(folder IN LISTS folders)
    string(REPLACE "/" "\\" windows_folder "${folder}")
    string(APPEND uninstall_lines "RMDir \"$INSTDIR\\${windows_folder}\"\n")
endforeach()

get_filename_component(output_dir ${OUTPUT} DIRECTORY)
get_filename_component(output_name ${OUTPUT} NAME)
# The side picture is a file that the installer unpacks for its pages, with its time too.
set(side_bitmap ${output_dir}/installer-side.bmp)
configure_file(${here}/installer-side.bmp ${side_bitmap} COPYONLY)

# makensis keeps each file's time, which the installer gives the installed file: the commit's.
if(SOURCE_DATE_EPOCH)
    execute_process(COMMAND find ${FILES} ${side_bitmap} -exec touch -h -d @${SOURCE_DATE_EPOCH} {} +
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "cannot set the times of the files in ${FILES}")
    endif()
endif()

file(WRITE ${output_dir}/installer-install.nsh "${install_lines}")
file(WRITE ${output_dir}/installer-uninstall.nsh "${uninstall_lines}")
configure_file(${here}/installer-licence.txt ${output_dir}/installer-licence.txt COPYONLY)
tavr2_crlf(${output_dir}/installer-licence.txt)
execute_process(
    COMMAND ${MAKENSIS} -V2 -DVERSION=${VERSION} -DVERSION_QUAD=${TAVR2_VERSION_QUAD} "-DCOPYRIGHT=${TAVR2_COPYRIGHT}"
            -DOUTPUT=${OUTPUT} -DOUTPUT_NAME=${output_name} -DFILES=${FILES}
            -DICON=${here}/tavr2.ico -DSIDE_BITMAP=${side_bitmap} -DLICENCE=${output_dir}/installer-licence.txt
            -DINSTALL_LIST=${output_dir}/installer-install.nsh
            -DUNINSTALL_LIST=${output_dir}/installer-uninstall.nsh ${SCRIPT}
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "makensis failed")
endif()
