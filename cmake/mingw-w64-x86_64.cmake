# Toolchain for 64-bit Windows with Debian's MinGW-w64; the programs it makes run here under
# Wine.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-compilers.cmake)

# The C++ and thread runtimes linked in, so a program needs no MinGW DLL beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# CTest starts the Windows programs, and GoogleTest's listing of their cases, through Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
