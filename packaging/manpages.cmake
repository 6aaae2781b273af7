# The manual pages kestrune(1), written by hand, and kestrune-run(1), whose
# options come from the program's own --help; both compressed as Debian
# wants them (gzip -9, no name or time stamp).
set(KESTRUNE_MAN_DIR ${CMAKE_CURRENT_BINARY_DIR}/man)
file(MAKE_DIRECTORY ${KESTRUNE_MAN_DIR})

configure_file(man/kestrune.1 ${KESTRUNE_MAN_DIR}/kestrune.1 @ONLY)
add_custom_command(OUTPUT ${KESTRUNE_MAN_DIR}/kestrune-run.1
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
        ${CMAKE_COMMAND} -DRUNNER=$<TARGET_FILE:kestrune-run>
        -DTEMPLATE=${CMAKE_CURRENT_SOURCE_DIR}/man/kestrune-run.1.in
        -DOUTPUT=${KESTRUNE_MAN_DIR}/kestrune-run.1
        -DPROJECT_VERSION=${PROJECT_VERSION} -DKESTRUNE_RELEASE_DATE=${KESTRUNE_RELEASE_DATE}
        -P ${CMAKE_CURRENT_SOURCE_DIR}/man/runner-manpage.cmake
    DEPENDS kestrune-run man/kestrune-run.1.in man/runner-manpage.cmake
    COMMENT "Writing the manual page kestrune-run(1)")

set(KESTRUNE_MAN_PAGES "")
foreach(page kestrune.1 kestrune-run.1)
    add_custom_command(OUTPUT ${KESTRUNE_MAN_DIR}/${page}.gz
        COMMAND gzip -9 -n -f -k ${page}
        DEPENDS ${KESTRUNE_MAN_DIR}/${page}
        WORKING_DIRECTORY ${KESTRUNE_MAN_DIR}
        VERBATIM)
    list(APPEND KESTRUNE_MAN_PAGES ${KESTRUNE_MAN_DIR}/${page}.gz)
endforeach()
add_custom_target(kestrune_man_pages ALL DEPENDS ${KESTRUNE_MAN_PAGES})
install(FILES ${KESTRUNE_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
