# The window's side of a run: Application::Run and the output window's runner.
target_sources(kestrune_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/application_run.cpp
    ${CMAKE_CURRENT_LIST_DIR}/execution.cpp
    ${CMAKE_CURRENT_LIST_DIR}/execution.h)
