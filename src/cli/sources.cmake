# The headless runner: carries out a project without a window. It links the
# core only (QtCore), so that it runs where there is no display.
add_executable(kestrune-run)
target_sources(kestrune-run PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/groupprobe.cpp
    ${CMAKE_CURRENT_LIST_DIR}/groupprobe.h
    ${CMAKE_CURRENT_LIST_DIR}/headlessrun.cpp
    ${CMAKE_CURRENT_LIST_DIR}/headlessrun.h
    ${CMAKE_CURRENT_LIST_DIR}/main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/outputstream.cpp
    ${CMAKE_CURRENT_LIST_DIR}/outputstream.h
    ${CMAKE_CURRENT_LIST_DIR}/projectlisting.cpp
    ${CMAKE_CURRENT_LIST_DIR}/projectlisting.h
    ${CMAKE_CURRENT_LIST_DIR}/runneroptions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/runneroptions.h
    ${CMAKE_CURRENT_LIST_DIR}/shellscript.cpp
    ${CMAKE_CURRENT_LIST_DIR}/shellscript.h
    ${CMAKE_CURRENT_LIST_DIR}/stopsignals.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stopsignals.h
    ${CMAKE_CURRENT_LIST_DIR}/variableoverride.cpp
    ${CMAKE_CURRENT_LIST_DIR}/variableoverride.h)
target_link_libraries(kestrune-run PRIVATE kestrune_core)
install(TARGETS kestrune-run RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
