# The release that a build makes: its version (project()), checked against the top entry of
# the Debian changelog, that entry's date, what the files take from the two (Windows' four
# version numbers, the copyright line), and the time every file of the downloads carries.
#
# tavr2_read_changelog(FILE VERSION_VAR DATE_VAR): the top entry's version and its date as
# YYYY-MM-DD. In script mode, cmake -DCHANGELOG=file [-DVERSION=1.0] -P releaseinfo.cmake prints
# the two, and fails unless the top entry is VERSION.
function(tavr2_read_changelog file version_var date_var)
    file(STRINGS ${file} lines)
    set(version "")
    set(date "")
    foreach(line IN LISTS lines)
        if(version STREQUAL "" AND line MATCHES "^[a-z0-9.+-]+ \\(([^)]+)\\) ")
            set(version ${CMAKE_MATCH_1})
        elseif(NOT version STREQUAL "" AND line MATCHES "^ -- .*>  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
            math(EXPR day "${CMAKE_MATCH_1}")
            set(year ${CMAKE_MATCH_3})
            set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
            list(FIND months ${CMAKE_MATCH_2} month)
            if(month LESS 0)
                message(FATAL_ERROR "${file}: the top entry's date has no month: ${line}")
            endif()
            math(EXPR month "${month} + 1")
            if(month LESS 10)
                set(month 0${month})
            endif()
            if(day LESS 10)
                set(day 0${day})
            endif()
            set(date ${year}-${month}-${day})
            break()
        endif()
    endforeach()
    if(version STREQUAL "" OR date STREQUAL "")
        message(FATAL_ERROR "${file}: no top entry with a version and a signed date")
    endif()
    if(NOT CMAKE_SCRIPT_MODE_FILE)
        set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
    endif()
    set(${version_var} ${version} PARENT_SCOPE)
    set(${date_var} ${date} PARENT_SCOPE)
endfunction()

# Fails when the changelog's top entry is another version than the project's.
function(tavr2_check_changelog file project_version)
    tavr2_read_changelog(${file} version date)
    if(NOT version STREQUAL project_version)
        message(FATAL_ERROR "${file}: the top entry is version ${version}, the project is "
                            "version ${project_version} (CMakeLists.txt): add an entry for it")
    endif()
endfunction()

# tavr2_release_info(VERSION DATE): what the files of a release take from its version and its
# date (YYYY-MM-DD), set in the caller: TAVR2_VERSION_MAJOR, _MINOR, _PATCH and _TWEAK, the four
# numbers that Windows wants in a file's version (those the version lacks are 0), and
# TAVR2_VERSION_QUAD, the four joined by dots; TAVR2_COPYRIGHT, the copyright line of the
# date's year.
function(tavr2_release_info version date)
    if(NOT version MATCHES "^[0-9]+(\\.[0-9]+)?(\\.[0-9]+)?(\\.[0-9]+)?$")
        message(FATAL_ERROR "the version ${version} is not one to four numbers with dots between")
    endif()
    if(NOT date MATCHES "^([0-9][0-9][0-9][0-9])-[0-9][0-9]-[0-9][0-9]$")
        message(FATAL_ERROR "the release date ${date} is not YYYY-MM-DD")
    endif()
    set(year ${CMAKE_MATCH_1})
    string(REPLACE "." ";" numbers ${version})
    list(APPEND numbers 0 0 0)
    list(SUBLIST numbers 0 4 numbers)
    list(JOIN numbers . quad)
    foreach(part MAJOR MINOR PATCH TWEAK)
        list(POP_FRONT numbers number)
        set(TAVR2_VERSION_${part} ${number} PARENT_SCOPE)
    endforeach()
    set(TAVR2_VERSION_QUAD ${quad} PARENT_SCOPE)
    set(TAVR2_COPYRIGHT "Copyright (C) ${year} Tavrin2 developers" PARENT_SCOPE)
endfunction()

# The time of every file of the downloads, in seconds since 1970: SOURCE_DATE_EPOCH when it is
# set, else the commit's time, else (a source archive, which git archive stamps in
# packaging/source-date-epoch) the time written there, else the changelog's date.
function(tavr2_source_date_epoch source_dir changelog_date out_var)
    set(epoch "")
    if(DEFINED ENV{SOURCE_DATE_EPOCH})
        set(epoch $ENV{SOURCE_DATE_EPOCH})
    endif()
    if(epoch STREQUAL "" AND EXISTS ${source_dir}/.git)
        find_package(Git QUIET)
        if(GIT_FOUND)
            execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                            WORKING_DIRECTORY ${source_dir}
                            OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                            RESULT_VARIABLE status ERROR_QUIET)
            if(NOT status EQUAL 0)
                set(epoch "")
            endif()
        endif()
    endif()
    if(epoch STREQUAL "" AND EXISTS ${source_dir}/packaging/source-date-epoch)
        file(STRINGS ${source_dir}/packaging/source-date-epoch stamp LIMIT_COUNT 1)
        if(stamp MATCHES "^[0-9]+$")
            set(epoch ${stamp})
        endif()
    endif()
    if(epoch STREQUAL "")
        # The build host is a Debian system, with GNU date.
        execute_process(COMMAND date -u -d "${changelog_date} 00:00:00" +%s
                        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE)
    endif()
    if(NOT epoch MATCHES "^[0-9]+$")
        message(FATAL_ERROR "SOURCE_DATE_EPOCH is not a number of seconds: ${epoch}")
    endif()
    set(${out_var} ${epoch} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    if(DEFINED VERSION)
        tavr2_check_changelog(${CHANGELOG} ${VERSION})
    endif()
    tavr2_read_changelog(${CHANGELOG} version date)
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${version} ${date}")
endif()
