# The main window's element table and its twips-to-pixels conversions (portable).
add_library(tintwell_app_layout STATIC ${CMAKE_CURRENT_LIST_DIR}/layout.cpp)
target_include_directories(tintwell_app_layout PUBLIC ${PROJECT_SOURCE_DIR})
