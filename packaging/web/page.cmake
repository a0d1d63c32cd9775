# Puts the program's module into the page folder and writes index.html from its template, with
# the web app's manifest, icons and service worker beside it (from this folder and
# packaging/icons/). The module's files are asked for with a query made from their contents,
# the build's identifier, so that a browser never mixes a cached old module with a new page.
# cmake -DMODULE=<tavr2.js> -DPAGE_DIR=<folder> -DTEMPLATE=<index.html.in> -DTEXTS=<app/texts.h> -P page.cmake
set(web_dir ${CMAKE_CURRENT_LIST_DIR})
get_filename_component(source_dir ${web_dir}/../.. ABSOLUTE)
get_filename_component(module_dir ${MODULE} DIRECTORY)
get_filename_component(module_name ${MODULE} NAME_WE)
file(MAKE_DIRECTORY ${PAGE_DIR})
set(digests)
foreach(file IN ITEMS ${module_name}.js ${module_name}.wasm)
    configure_file(${module_dir}/${file} ${PAGE_DIR}/${file} COPYONLY)
    file(SHA256 ${module_dir}/${file} digest)
    string(APPEND digests ${digest})
endforeach()
string(SHA256 build_id "${digests}")
string(SUBSTRING ${build_id} 0 16 TAVR2_BUILD_ID)
set(TAVR2_MODULE ${module_name})
# The page's title is the window's caption, which the window's texts hold.
file(STRINGS ${TEXTS} caption_line REGEX "kWindowCaption = \"" ENCODING UTF-8)
if(caption_line MATCHES "kWindowCaption = \"([^\"]+)\"")
    set(TAVR2_PAGE_TITLE "${CMAKE_MATCH_1}")
endif()
if(NOT TAVR2_PAGE_TITLE OR TAVR2_PAGE_TITLE MATCHES "[<>&]")
    message(FATAL_ERROR "no window caption for the page's title in ${TEXTS}")
endif()

# Under a home-screen icon there is room for some twelve letters.
set(TAVR2_SHORT_NAME "Uertschaften")
# The window's ground, Qt's default palette in the browser, for the app's splash and bars.
set(TAVR2_WINDOW_COLOUR "#efefef")
# A list counts as one only when it holds whole records.
file(STRINGS ${source_dir}/data/locality.h record_line REGEX "kLocalRecordBytes = [0-9]+")
if(NOT record_line MATCHES "kLocalRecordBytes = ([0-9]+)")
    message(FATAL_ERROR "no record size in ${source_dir}/data/locality.h")
endif()
set(TAVR2_RECORD_BYTES ${CMAKE_MATCH_1})
# The page's scripts go into it, less their comment lines: no file more to fetch before the
# window, and few bytes more.
foreach(script IN ITEMS quiet fit list worker)
    string(TOUPPER ${script} name)
    configure_file(${web_dir}/${script}.js ${PAGE_DIR}/.${script}.js @ONLY)
    file(READ ${PAGE_DIR}/.${script}.js text)
    file(REMOVE ${PAGE_DIR}/.${script}.js)
    string(REGEX REPLACE "(^|\n)[ ]*//[^\n]*" "" TAVR2_${name}_SCRIPT "${text}")
endforeach()
configure_file(${TEMPLATE} ${PAGE_DIR}/index.html @ONLY)
configure_file(${web_dir}/tavr2-sw.js.in ${PAGE_DIR}/tavr2-sw.js @ONLY)
configure_file(${web_dir}/tavr2.webmanifest.in ${PAGE_DIR}/tavr2.webmanifest @ONLY)
foreach(icon IN ITEMS 192:icon-192 512:icon-512 180:apple-touch-icon)
    string(REPLACE ":" ";" icon ${icon})
    list(GET icon 0 size)
    list(GET icon 1 name)
    configure_file(${source_dir}/packaging/icons/png/${size}/tavrin2.png ${PAGE_DIR}/${name}.png COPYONLY)
endforeach()
