# Services every window uses: the toolkit of modal dialogs, settings, icons.
target_sources(kestrune_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/accessiblenames.cpp
    ${CMAKE_CURRENT_LIST_DIR}/accessiblenames.h
    ${CMAKE_CURRENT_LIST_DIR}/appicon.cpp
    ${CMAKE_CURRENT_LIST_DIR}/appicon.h
    ${CMAKE_CURRENT_LIST_DIR}/atspicheckablestate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/atspicheckablestate.h
    ${CMAKE_CURRENT_LIST_DIR}/filedialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/filedialog.h
    ${CMAKE_CURRENT_LIST_DIR}/focusmark.cpp
    ${CMAKE_CURRENT_LIST_DIR}/focusmark.h
    ${CMAKE_CURRENT_LIST_DIR}/kestrune.qrc
    ${CMAKE_CURRENT_LIST_DIR}/qttoolkit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/qttoolkit.h
    ${CMAKE_CURRENT_LIST_DIR}/toolkit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/toolkit.h
    ${CMAKE_CURRENT_LIST_DIR}/usersettings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/usersettings.h
    ${CMAKE_CURRENT_LIST_DIR}/windowplacement.cpp
    ${CMAKE_CURRENT_LIST_DIR}/windowplacement.h
    ${CMAKE_CURRENT_LIST_DIR}/windowunload.cpp
    ${CMAKE_CURRENT_LIST_DIR}/windowunload.h)
