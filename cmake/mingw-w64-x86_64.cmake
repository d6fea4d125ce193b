# Cross build for 64-bit Windows with Debian's mingw-w64, the -posix thread
# model (std::thread and GoogleTest's threads need it). Programs built here
# run on Linux through Wine, which CTest uses as the emulator when present.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TALMEX_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TALMEX_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TALMEX_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TALMEX_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TALMEX_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything linked in: a program needs nothing beyond the system's DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

find_program(TALMEX_WINE NAMES wine wine64)
if(TALMEX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TALMEX_WINE})
endif()
