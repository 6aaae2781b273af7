# Core: shared by the GUI and the headless runner.
target_sources(kestrune_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/argumentlist.cpp
    ${CMAKE_CURRENT_LIST_DIR}/argumentlist.h
    ${CMAKE_CURRENT_LIST_DIR}/banner.cpp
    ${CMAKE_CURRENT_LIST_DIR}/banner.h
    ${CMAKE_CURRENT_LIST_DIR}/childoutcome.cpp
    ${CMAKE_CURRENT_LIST_DIR}/childoutcome.h
    ${CMAKE_CURRENT_LIST_DIR}/childprocess.cpp
    ${CMAKE_CURRENT_LIST_DIR}/childprocess.h
    ${CMAKE_CURRENT_LIST_DIR}/directorychange.cpp
    ${CMAKE_CURRENT_LIST_DIR}/directorychange.h
    ${CMAKE_CURRENT_LIST_DIR}/emptyarray.cpp
    ${CMAKE_CURRENT_LIST_DIR}/emptyarray.h
    ${CMAKE_CURRENT_LIST_DIR}/exitwatcher.cpp
    ${CMAKE_CURRENT_LIST_DIR}/exitwatcher.h
    ${CMAKE_CURRENT_LIST_DIR}/groupstopper.cpp
    ${CMAKE_CURRENT_LIST_DIR}/groupstopper.h
    ${CMAKE_CURRENT_LIST_DIR}/linestarts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/linestarts.h
    ${CMAKE_CURRENT_LIST_DIR}/outputbuffer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/outputbuffer.h
    ${CMAKE_CURRENT_LIST_DIR}/runlist.cpp
    ${CMAKE_CURRENT_LIST_DIR}/runlist.h
    ${CMAKE_CURRENT_LIST_DIR}/runsequence.cpp
    ${CMAKE_CURRENT_LIST_DIR}/runsequence.h
    ${CMAKE_CURRENT_LIST_DIR}/runstep.cpp
    ${CMAKE_CURRENT_LIST_DIR}/runstep.h
    ${CMAKE_CURRENT_LIST_DIR}/runtranscript.cpp
    ${CMAKE_CURRENT_LIST_DIR}/runtranscript.h
    ${CMAKE_CURRENT_LIST_DIR}/spawner.cpp
    ${CMAKE_CURRENT_LIST_DIR}/spawner.h
    ${CMAKE_CURRENT_LIST_DIR}/substitution.cpp
    ${CMAKE_CURRENT_LIST_DIR}/substitution.h
    ${CMAKE_CURRENT_LIST_DIR}/uniquefd.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uniquefd.h
    ${CMAKE_CURRENT_LIST_DIR}/utf8streamdecoder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/utf8streamdecoder.h)

# App: the runner with its output window, and Application::Run.
target_sources(kestrune_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/application_run.cpp
    ${CMAKE_CURRENT_LIST_DIR}/execution.cpp
    ${CMAKE_CURRENT_LIST_DIR}/execution.h)
