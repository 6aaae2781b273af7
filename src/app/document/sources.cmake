# The document: file name, changed flag, New/Open/Save/Save as, recent projects.
target_sources(kestrune_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/documentcontroller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/documentcontroller.h
    ${CMAKE_CURRENT_LIST_DIR}/documentcontroller_recent.cpp
    ${CMAKE_CURRENT_LIST_DIR}/recentprojects.cpp
    ${CMAKE_CURRENT_LIST_DIR}/recentprojects.h)
