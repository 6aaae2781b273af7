# The property bag and the project file reader and writer.
target_sources(kestrune_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/bagcodec.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bagcodec.h
    ${CMAKE_CURRENT_LIST_DIR}/fileaccess.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fileaccess.h
    ${CMAKE_CURRENT_LIST_DIR}/nodebag.cpp
    ${CMAKE_CURRENT_LIST_DIR}/projectfile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/projectfile.h
    ${CMAKE_CURRENT_LIST_DIR}/projectroots.cpp
    ${CMAKE_CURRENT_LIST_DIR}/projectroots.h
    ${CMAKE_CURRENT_LIST_DIR}/propertybag.cpp
    ${CMAKE_CURRENT_LIST_DIR}/propertybag.h
    ${CMAKE_CURRENT_LIST_DIR}/propertyvalue.cpp
    ${CMAKE_CURRENT_LIST_DIR}/propertyvalue.h
    ${CMAKE_CURRENT_LIST_DIR}/textpool.cpp
    ${CMAKE_CURRENT_LIST_DIR}/textpool.h
    ${CMAKE_CURRENT_LIST_DIR}/utf8key.cpp
    ${CMAKE_CURRENT_LIST_DIR}/utf8key.h)

