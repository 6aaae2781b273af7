# The document commands of the application: New, Open, Save, Save as.
target_sources(kestrune_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/application_document.cpp
    ${CMAKE_CURRENT_LIST_DIR}/application_recent.cpp)
