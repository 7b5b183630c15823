# Cross-building for 64-bit Windows with Debian's MinGW-w64 (GCC, POSIX
# threads: the game's std::thread needs the -posix variant of the compiler).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MINGW_TRIPLET x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)
set(CMAKE_AR ${MINGW_TRIPLET}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${MINGW_TRIPLET}-ranlib CACHE FILEPATH "")

# Libraries and headers come from the MinGW-w64 tree and from the prefix the
# Windows libraries were built into (FROTHLET_WINDOWS_PREFIX); programs run on
# this machine are found on the host as usual.
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET})
if(DEFINED ENV{FROTHLET_WINDOWS_PREFIX})
  set(FROTHLET_WINDOWS_PREFIX $ENV{FROTHLET_WINDOWS_PREFIX} CACHE PATH "")
endif()
if(FROTHLET_WINDOWS_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH ${FROTHLET_WINDOWS_PREFIX})
  list(APPEND CMAKE_PREFIX_PATH ${FROTHLET_WINDOWS_PREFIX})
  # SFML's package files name system libraries as -lOpenGL32 and -lopenal32;
  # the prefix holds links under those names (the files are opengl32 and
  # OpenAL32), which the linker finds here.
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-L${FROTHLET_WINDOWS_PREFIX}/lib")
  set(CMAKE_SHARED_LINKER_FLAGS_INIT "-L${FROTHLET_WINDOWS_PREFIX}/lib")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs built here run under Wine on this machine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
