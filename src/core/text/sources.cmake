# Text rules shared by the whole core (UTF-8).
target_sources(kestrune_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/utf8.cpp
    ${CMAKE_CURRENT_LIST_DIR}/utf8.h)
