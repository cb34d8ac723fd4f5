# Cross toolchain: 32-bit Windows with MinGW-w64, for Windows XP SP3 and later.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TOOLCHAIN_PREFIX i686-w64-mingw32)
# The win32 thread model: the C++ runtime's once-flags, locks and thread_local
# rest on Windows' own calls, all present in XP. The posix model links
# winpthreads, which imports GetTickCount64 (Vista). GCC 12's win32 model has
# no std::thread or std::mutex; the programs use neither.
set(TINTWELL_MINGW_THREADS win32)
# The oldest Windows the programs run on, written into the PE headers.
set(TINTWELL_WINDOWS_VERSION 5.1)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
