target_sources(kestrune_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/application_editor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/application_frame.cpp
    ${CMAKE_CURRENT_LIST_DIR}/application_tree.cpp
    ${CMAKE_CURRENT_LIST_DIR}/contenttree.cpp
    ${CMAKE_CURRENT_LIST_DIR}/contenttree.h
    ${CMAKE_CURRENT_LIST_DIR}/frmexec.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frmexec.h
    ${CMAKE_CURRENT_LIST_DIR}/frmmain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frmmain.h
    ${CMAKE_CURRENT_LIST_DIR}/tabstrip.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tabstrip.h
    ${CMAKE_CURRENT_LIST_DIR}/updowncontrol.cpp
    ${CMAKE_CURRENT_LIST_DIR}/updowncontrol.h
    ${CMAKE_CURRENT_LIST_DIR}/valuebox.cpp
    ${CMAKE_CURRENT_LIST_DIR}/valuebox.h)
