# The release zip of the Windows programs. `cmake --install` puts exactly its
# content in place; the target "package" stages it and zips it as
# tintwell-VERSION-win32.zip or tintwell-VERSION-win64.zip, all in one top folder
# named like the zip, and writes SHA256SUMS beside it:
#   tintwell.exe, tintwell-hook.dll, tintwell-fade.exe, fades\*.fad, tintwell.html (the web
#   preset's page), README.txt, LICENSE.txt and THIRD-PARTY.txt (CRLF line ends, for Notepad).
# The zip is reproducible (packaging/make_release_zip.py): the same source gives
# the same bytes in any folder, at any time.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(TINTWELL_PACKAGE_ARCH win64)
else()
  set(TINTWELL_PACKAGE_ARCH win32)
endif()
# The zip's name without .zip, which is also its top folder's.
set(TINTWELL_PACKAGE_FILE_NAME tintwell-${PROJECT_VERSION}-${TINTWELL_PACKAGE_ARCH})

set(TINTWELL_PACKAGE_TEXT_DIR ${PROJECT_BINARY_DIR}/package-text)
configure_file(${PROJECT_SOURCE_DIR}/packaging/README.txt ${TINTWELL_PACKAGE_TEXT_DIR}/README.txt
               @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${TINTWELL_PACKAGE_TEXT_DIR}/LICENSE.txt
               @ONLY NEWLINE_STYLE CRLF)

install(TARGETS tintwell tintwell-fade RUNTIME DESTINATION .)
install(PROGRAMS $<TARGET_FILE:tintwell-hook> DESTINATION .)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/fades/ DESTINATION fades FILES_MATCHING PATTERN "*.fad")
# The page, as the web preset built it from the same source (scripts/check-reproducible.py builds
# it again in another folder and compares).
set(TINTWELL_WEB_PAGE ${PROJECT_SOURCE_DIR}/build/web/tintwell.html CACHE FILEPATH
    "tintwell.html for the release zip: the web preset's build of it")
install(CODE "if(NOT EXISTS \"${TINTWELL_WEB_PAGE}\")
  message(FATAL_ERROR \"${TINTWELL_WEB_PAGE} is missing: cmake --preset web && cmake --build --preset web makes it\")
endif()")
install(FILES ${TINTWELL_WEB_PAGE} DESTINATION .)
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

set(TINTWELL_PACKAGE_STAGE ${PROJECT_BINARY_DIR}/package-stage/${TINTWELL_PACKAGE_FILE_NAME})
find_program(TINTWELL_PYTHON3 python3 REQUIRED)
# Only the shipped programs are built for it, not the tests.
add_custom_target(package
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${TINTWELL_PACKAGE_STAGE}
  COMMAND ${CMAKE_COMMAND} --install ${PROJECT_BINARY_DIR} --config $<CONFIG> --prefix ${TINTWELL_PACKAGE_STAGE}
  COMMAND ${TINTWELL_PYTHON3} ${PROJECT_SOURCE_DIR}/packaging/make_release_zip.py --source ${PROJECT_SOURCE_DIR}
          --zip ${PROJECT_BINARY_DIR}/${TINTWELL_PACKAGE_FILE_NAME}.zip ${TINTWELL_PACKAGE_STAGE}
  COMMENT "Zipping ${TINTWELL_PACKAGE_FILE_NAME}.zip"
  VERBATIM)
add_dependencies(package tintwell tintwell-fade tintwell-hook)
