target_sources(kestrune_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/application.cpp
    ${CMAKE_CURRENT_LIST_DIR}/application.h
    ${CMAKE_CURRENT_LIST_DIR}/application_projectcontext.cpp
    ${CMAKE_CURRENT_LIST_DIR}/commandline.cpp
    ${CMAKE_CURRENT_LIST_DIR}/commandline.h
    ${CMAKE_CURRENT_LIST_DIR}/filedialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/filedialog.h
    ${CMAKE_CURRENT_LIST_DIR}/modmain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/modmain.h
    ${CMAKE_CURRENT_LIST_DIR}/qttoolkit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/qttoolkit.h
    ${CMAKE_CURRENT_LIST_DIR}/toolkit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/toolkit.h)
