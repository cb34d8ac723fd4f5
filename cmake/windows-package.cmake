# The release zip of the Windows programs. `cmake --install` puts exactly its
# content in place; CPack (target "package") zips it as
# tintwell-VERSION-win32.zip or tintwell-VERSION-win64.zip:
#   tintwell.exe, tintwell-hook.dll, tintwell-fade.exe, fades\*.fad,
#   README.txt, LICENSE.txt and THIRD-PARTY.txt (CRLF line ends, for Notepad).
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(TINTWELL_PACKAGE_ARCH win64)
else()
  set(TINTWELL_PACKAGE_ARCH win32)
endif()

set(TINTWELL_PACKAGE_TEXT_DIR ${PROJECT_BINARY_DIR}/package-text)
configure_file(${PROJECT_SOURCE_DIR}/packaging/README.txt ${TINTWELL_PACKAGE_TEXT_DIR}/README.txt
               @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${TINTWELL_PACKAGE_TEXT_DIR}/LICENSE.txt
               @ONLY NEWLINE_STYLE CRLF)

install(TARGETS tintwell tintwell-fade RUNTIME DESTINATION .)
install(PROGRAMS $<TARGET_FILE:tintwell-hook> DESTINATION .)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/fades/ DESTINATION fades FILES_MATCHING PATTERN "*.fad")
# The runtime the programs are statically linked with, and its licences, as
# Debian's mingw-w64 packages give them.
find_file(TINTWELL_MINGW_COPYRIGHT copyright PATHS /usr/share/doc/mingw-w64-common NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH)
if(NOT TINTWELL_MINGW_COPYRIGHT)
  message(FATAL_ERROR "mingw-w64's licences are missing: install Debian's mingw-w64-common")
endif()
file(READ ${TINTWELL_MINGW_COPYRIGHT} TINTWELL_MINGW_LICENCES)
file(READ ${PROJECT_SOURCE_DIR}/packaging/THIRD-PARTY.txt TINTWELL_THIRD_PARTY)
string(CONFIGURE "${TINTWELL_THIRD_PARTY}" TINTWELL_THIRD_PARTY @ONLY)
string(REPLACE "\n" "\r\n" TINTWELL_THIRD_PARTY "${TINTWELL_THIRD_PARTY}")
file(WRITE ${TINTWELL_PACKAGE_TEXT_DIR}/THIRD-PARTY.txt "${TINTWELL_THIRD_PARTY}")

install(FILES ${TINTWELL_PACKAGE_TEXT_DIR}/README.txt ${TINTWELL_PACKAGE_TEXT_DIR}/LICENSE.txt
        ${TINTWELL_PACKAGE_TEXT_DIR}/THIRD-PARTY.txt
        DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME tintwell)
set(CPACK_PACKAGE_VENDOR "The Tintwell authors")
# The zip's name without .zip (include(CPack) reuses CPACK_PACKAGE_FILE_NAME for the source package).
set(TINTWELL_PACKAGE_FILE_NAME tintwell-${PROJECT_VERSION}-${TINTWELL_PACKAGE_ARCH})
set(CPACK_PACKAGE_FILE_NAME ${TINTWELL_PACKAGE_FILE_NAME})
# The files sit at the top of the zip: Explorer's "Extract All" makes the folder.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
include(CPack)
