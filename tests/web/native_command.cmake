# The natively built command the page is compared with: builds the native preset's tintwell-fade
# (configuring the preset first when it is not), unless FADE names another build of it.
# cmake -DSOURCE=<source folder> -DFADE=<the command's path> -P native_command.cmake
if(NOT FADE STREQUAL "${SOURCE}/build/native/bin/tintwell-fade")
  if(NOT EXISTS ${FADE})
    message(FATAL_ERROR "${FADE} (TINTWELL_NATIVE_COMMAND) does not exist")
  endif()
  return()
endif()
if(NOT EXISTS ${SOURCE}/build/native/CMakeCache.txt)
  execute_process(COMMAND ${CMAKE_COMMAND} --preset native WORKING_DIRECTORY ${SOURCE}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --preset native failed")
  endif()
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build --preset native --target tintwell-fade
                WORKING_DIRECTORY ${SOURCE} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "building the native tintwell-fade failed")
endif()
