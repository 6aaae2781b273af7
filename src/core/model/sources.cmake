target_sources(kestrune_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/datanode.cpp
    ${CMAKE_CURRENT_LIST_DIR}/datanode.h
    ${CMAKE_CURRENT_LIST_DIR}/datanodes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/datanodes.h
    ${CMAKE_CURRENT_LIST_DIR}/datanodesobserver.h
    ${CMAKE_CURRENT_LIST_DIR}/messagesink.cpp
    ${CMAKE_CURRENT_LIST_DIR}/messagesink.h
    ${CMAKE_CURRENT_LIST_DIR}/nodekey.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nodekey.h
    ${CMAKE_CURRENT_LIST_DIR}/titles.cpp
    ${CMAKE_CURRENT_LIST_DIR}/titles.h)
