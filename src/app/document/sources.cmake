# The document: file name, changed flag, New/Open/Save/Save as, recent projects.
target_sources(kestrune_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/application_document.cpp
    ${CMAKE_CURRENT_LIST_DIR}/application_recent.cpp
    ${CMAKE_CURRENT_LIST_DIR}/recentprojects.cpp
    ${CMAKE_CURRENT_LIST_DIR}/recentprojects.h)
