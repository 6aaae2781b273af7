# The window's side of diagnostics: the problems list, the editor command
# and its preferences.
target_sources(kestrune_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/editorcommand.cpp
    ${CMAKE_CURRENT_LIST_DIR}/editorcommand.h
    ${CMAKE_CURRENT_LIST_DIR}/editorlauncher.cpp
    ${CMAKE_CURRENT_LIST_DIR}/editorlauncher.h
    ${CMAKE_CURRENT_LIST_DIR}/frmpreferences.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frmpreferences.h)
target_sources(kestrune_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/problemsmodel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/problemsmodel.h
    ${CMAKE_CURRENT_LIST_DIR}/problemsview.cpp
    ${CMAKE_CURRENT_LIST_DIR}/problemsview.h)
target_sources(kestrune_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/outputdiagnostics.cpp
    ${CMAKE_CURRENT_LIST_DIR}/outputdiagnostics.h)
target_sources(kestrune_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/outputproblems.cpp
    ${CMAKE_CURRENT_LIST_DIR}/outputproblems.h)
target_sources(kestrune_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/problemlines.cpp
    ${CMAKE_CURRENT_LIST_DIR}/problemlines.h)
target_sources(kestrune_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/problemmarks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/problemmarks.h)
