# The program: main, Application (builds and wires the controllers), preferences.
target_sources(kestrune_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/application.cpp
    ${CMAKE_CURRENT_LIST_DIR}/application.h
    ${CMAKE_CURRENT_LIST_DIR}/application_frame.cpp
    ${CMAKE_CURRENT_LIST_DIR}/application_projectcontext.cpp
    ${CMAKE_CURRENT_LIST_DIR}/commandline.cpp
    ${CMAKE_CURRENT_LIST_DIR}/commandline.h
    ${CMAKE_CURRENT_LIST_DIR}/displaycheck.cpp
    ${CMAKE_CURRENT_LIST_DIR}/displaycheck.h
    ${CMAKE_CURRENT_LIST_DIR}/frmpreferences.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frmpreferences.h
    ${CMAKE_CURRENT_LIST_DIR}/modmain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/modmain.h
    ${CMAKE_CURRENT_LIST_DIR}/userpatternseditor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/userpatternseditor.h)
