# Cross toolchain: 64-bit Windows with MinGW-w64, for Windows 7 and later.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TOOLCHAIN_PREFIX x86_64-w64-mingw32)
# The posix thread model: the Win32 service tests built here use std::thread,
# which GCC 12 has only in this model. Its winpthreads imports nothing newer
# than Windows Vista.
set(TINTWELL_MINGW_THREADS posix)
# The oldest Windows the programs run on, written into the PE headers.
set(TINTWELL_WINDOWS_VERSION 6.1)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
