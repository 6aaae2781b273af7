# The headless runner: carries out a project without a window. It links the
# core only (QtCore), so that it runs where there is no display.
add_library(kestrune_cli STATIC)
target_link_libraries(kestrune_cli PUBLIC kestrune_core)
target_sources(kestrune_cli PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/cireports.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cireports.h
    ${CMAKE_CURRENT_LIST_DIR}/diagnosticjson.cpp
    ${CMAKE_CURRENT_LIST_DIR}/diagnosticjson.h
    ${CMAKE_CURRENT_LIST_DIR}/githubannotations.cpp
    ${CMAKE_CURRENT_LIST_DIR}/githubannotations.h
    ${CMAKE_CURRENT_LIST_DIR}/junitreport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/junitreport.h
    ${CMAKE_CURRENT_LIST_DIR}/problemreport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/problemreport.h
    ${CMAKE_CURRENT_LIST_DIR}/headlessrun.cpp
    ${CMAKE_CURRENT_LIST_DIR}/headlessrun.h
    ${CMAKE_CURRENT_LIST_DIR}/matrixrun.cpp
    ${CMAKE_CURRENT_LIST_DIR}/matrixrun.h
    ${CMAKE_CURRENT_LIST_DIR}/outputstream.cpp
    ${CMAKE_CURRENT_LIST_DIR}/outputstream.h
    ${CMAKE_CURRENT_LIST_DIR}/projectlisting.cpp
    ${CMAKE_CURRENT_LIST_DIR}/projectlisting.h
    ${CMAKE_CURRENT_LIST_DIR}/runinterruption.cpp
    ${CMAKE_CURRENT_LIST_DIR}/runinterruption.h
    ${CMAKE_CURRENT_LIST_DIR}/runneroptions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/runneroptions.h
    ${CMAKE_CURRENT_LIST_DIR}/shellscript.cpp
    ${CMAKE_CURRENT_LIST_DIR}/shellscript.h
    ${CMAKE_CURRENT_LIST_DIR}/stopsignals.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stopsignals.h
    ${CMAKE_CURRENT_LIST_DIR}/terminaljobcontrol.cpp
    ${CMAKE_CURRENT_LIST_DIR}/terminaljobcontrol.h
    ${CMAKE_CURRENT_LIST_DIR}/variableoverride.cpp
    ${CMAKE_CURRENT_LIST_DIR}/variableoverride.h
    ${CMAKE_CURRENT_LIST_DIR}/watchloop.cpp
    ${CMAKE_CURRENT_LIST_DIR}/watchloop.h)
add_executable(kestrune-run ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(kestrune-run PRIVATE kestrune_cli)
install(TARGETS kestrune-run RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
