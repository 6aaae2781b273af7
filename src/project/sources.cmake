# Core: the property bag and the project file reader and writer.

# App: the document commands of the application.
target_sources(kestrune_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/application_document.cpp)
