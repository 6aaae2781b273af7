# The window's side of a run: the output window's view of the run engine and the run's preferences.
target_sources(kestrune_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/runcontroller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/runcontroller.h
    ${CMAKE_CURRENT_LIST_DIR}/execution.cpp
    ${CMAKE_CURRENT_LIST_DIR}/execution.h
    ${CMAKE_CURRENT_LIST_DIR}/runannouncement.cpp
    ${CMAKE_CURRENT_LIST_DIR}/runannouncement.h
    ${CMAKE_CURRENT_LIST_DIR}/runcomparison.cpp
    ${CMAKE_CURRENT_LIST_DIR}/runonchange.cpp
    ${CMAKE_CURRENT_LIST_DIR}/runonchange.h
    ${CMAKE_CURRENT_LIST_DIR}/runcomparison.h
    ${CMAKE_CURRENT_LIST_DIR}/runsettings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/runsettings.h
    ${CMAKE_CURRENT_LIST_DIR}/stepterminallink.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stepterminallink.h)
