# The browser build (emscripten): exceptions that the handler guard can catch, and the link of
# the quiz's program into the page's module.

# The guard catches the errors that leave a handler, so catching has to work. Qt's link options
# switch it off (-s DISABLE_EXCEPTION_CATCHING=1) and emcc takes the last of these, so ours goes
# at the very end of the link line.
add_compile_options(-fexceptions)
string(APPEND CMAKE_CXX_STANDARD_LIBRARIES " -sDISABLE_EXCEPTION_CATCHING=0")

# Size matters more than speed for a page: every pupil downloads it.
set(TAVR2_WEB_OPTIMIZE -Oz CACHE STRING "emcc's optimisation of the page's module at link time")

# Links TARGET (made by qt_add_executable) as the page's module.
function(tavr2_web_program target)
    # Modal boxes run an event loop of their own inside a handler: asyncify lets exec() wait
    # for the browser's events without returning to it.
    # Asyncify instruments every function that might be on the stack while a box waits, which
    # without help is every one that calls through a pointer: half the module. The functions of
    # cmake/asyncify-remove.txt never run an event loop nor reach a handler (memory, strings,
    # painting, fonts, images, files, logging, the bundled libraries, item views, widget classes
    # the quiz does not use), so they are left alone. A name there that also matches a function
    # on the way to a box (QDial* matched QDialog::exec) breaks every box.
    target_link_options(${target} PRIVATE
        "SHELL:-s ASYNCIFY"
        "SHELL:-s ASYNCIFY_REMOVE=@${PROJECT_SOURCE_DIR}/cmake/asyncify-remove.txt"
        ${TAVR2_WEB_OPTIMIZE}
        # Fail at link, not in the browser, if something is missing.
        "SHELL:-s ERROR_ON_UNDEFINED_SYMBOLS=1")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/asyncify-remove.txt)
    # The page writes the list into the program's file system before main() runs.
    set_target_properties(${target} PROPERTIES
        QT_WASM_EXTRA_EXPORTED_METHODS "FS,addRunDependency,removeRunDependency")
endfunction()
