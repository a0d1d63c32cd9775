# tavr2_windows_version_info(TARGET DESCRIPTION): the VERSIONINFO resource of a Windows
# program, from the project's version, which Explorer shows under Properties, Details; its
# numbers and copyright line are those of tavr2_release_info (cmake/releaseinfo.cmake).
set(TAVR2_VERSIONINFO_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/../packaging/windows/versioninfo.rc.in)

function(tavr2_windows_version_info target description)
    if(NOT WIN32)
        return()
    endif()
    enable_language(RC)
    set(TAVR2_INTERNAL_NAME ${target})
    set(TAVR2_DESCRIPTION "${description}")
    get_target_property(output_name ${target} OUTPUT_NAME)
    if(NOT output_name)
        set(output_name ${target})
    endif()
    set(TAVR2_ORIGINAL_FILE_NAME ${output_name}${CMAKE_EXECUTABLE_SUFFIX})
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}-versioninfo.rc)
    configure_file(${TAVR2_VERSIONINFO_TEMPLATE} ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
endfunction()
