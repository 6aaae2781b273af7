# The main window and the content of a project: the tree, the editor row, the preview.
target_sources(kestrune_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/contentcontroller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/contentcontroller.h
    ${CMAKE_CURRENT_LIST_DIR}/contentcontroller_editor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/contentcontroller_preview.cpp
    ${CMAKE_CURRENT_LIST_DIR}/contentmodel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/contentmodel.h
    ${CMAKE_CURRENT_LIST_DIR}/contenttree.cpp
    ${CMAKE_CURRENT_LIST_DIR}/contenttree.h
    ${CMAKE_CURRENT_LIST_DIR}/contenttreeaccessible.cpp
    ${CMAKE_CURRENT_LIST_DIR}/contenttreeaccessible.h
    ${CMAKE_CURRENT_LIST_DIR}/contenttreecellaccessible.cpp
    ${CMAKE_CURRENT_LIST_DIR}/contenttreecellaccessible.h
    ${CMAKE_CURRENT_LIST_DIR}/contenttreeheaderaccessible.cpp
    ${CMAKE_CURRENT_LIST_DIR}/contenttreeheaderaccessible.h
    ${CMAKE_CURRENT_LIST_DIR}/dropformats.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dropformats.h
    ${CMAKE_CURRENT_LIST_DIR}/frmmain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frmmain.h
    ${CMAKE_CURRENT_LIST_DIR}/previewline.cpp
    ${CMAKE_CURRENT_LIST_DIR}/previewline.h
    ${CMAKE_CURRENT_LIST_DIR}/tabstrip.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tabstrip.h
    ${CMAKE_CURRENT_LIST_DIR}/updowncontrol.cpp
    ${CMAKE_CURRENT_LIST_DIR}/updowncontrol.h
    ${CMAKE_CURRENT_LIST_DIR}/valuebox.cpp
    ${CMAKE_CURRENT_LIST_DIR}/valuebox.h)
