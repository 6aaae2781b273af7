# Core: shared by the GUI and the headless runner.
target_sources(kestrune_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/linestarts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/linestarts.h
    ${CMAKE_CURRENT_LIST_DIR}/outputbuffer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/outputbuffer.h)

# App: the runner with its output window, and Application::Run.
target_sources(kestrune_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/application_run.cpp
    ${CMAKE_CURRENT_LIST_DIR}/execution.cpp
    ${CMAKE_CURRENT_LIST_DIR}/execution.h)
