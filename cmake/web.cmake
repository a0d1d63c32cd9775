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
    # No asyncify: a modal box in the browser does not wait inside its handler (RunModalBox),
    # so nothing needs to keep a handler's stack while the browser runs on.
    target_link_options(${target} PRIVATE
        ${TAVR2_WEB_OPTIMIZE}
        # Fail at link, not in the browser, if something is missing.
        "SHELL:-s ERROR_ON_UNDEFINED_SYMBOLS=1")
    # The page writes the list into the program's file system before main() runs.
    set_target_properties(${target} PROPERTIES
        QT_WASM_EXTRA_EXPORTED_METHODS "FS,addRunDependency,removeRunDependency")
endfunction()
