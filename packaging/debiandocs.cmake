# The documents every Debian package carries in /usr/share/doc/kestrune: the
# copyright file and the changelog, whose entry is made from the version,
# release date and release note in the top-level CMakeLists.txt.

# The day of the week of a date (0 = Sunday), by Sakamoto's method.
function(kestrune_weekday year month day out)
    set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
    math(EXPR index "${month} - 1")
    list(GET offsets ${index} offset)
    if(month LESS 3)
        math(EXPR year "${year} - 1")
    endif()
    math(EXPR weekday "(${year} + ${year} / 4 - ${year} / 100 + ${year} / 400 + ${offset} + ${day}) % 7")
    set(${out} ${weekday} PARENT_SCOPE)
endfunction()

string(REGEX MATCH "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$" date_ok
    "${KESTRUNE_RELEASE_DATE}")
if(NOT date_ok)
    message(FATAL_ERROR "KESTRUNE_RELEASE_DATE must be YYYY-MM-DD: ${KESTRUNE_RELEASE_DATE}")
endif()
set(release_year ${CMAKE_MATCH_1})
math(EXPR release_month "1${CMAKE_MATCH_2} - 100")
math(EXPR release_day "1${CMAKE_MATCH_3} - 100")
kestrune_weekday(${release_year} ${release_month} ${release_day} weekday)
set(weekdays Sun Mon Tue Wed Thu Fri Sat)
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET weekdays ${weekday} weekday_name)
math(EXPR month_index "${release_month} - 1")
list(GET months ${month_index} month_name)
set(KESTRUNE_RELEASE_DATE_RFC2822
    "${weekday_name}, ${release_day} ${month_name} ${release_year} 12:00:00 +0000")

set(KESTRUNE_DEBIAN_DIR ${CMAKE_CURRENT_BINARY_DIR}/debian)
configure_file(debian/changelog.in ${KESTRUNE_DEBIAN_DIR}/changelog @ONLY)
add_custom_command(OUTPUT ${KESTRUNE_DEBIAN_DIR}/changelog.gz
    COMMAND gzip -9 -n -f -k changelog
    DEPENDS ${KESTRUNE_DEBIAN_DIR}/changelog
    WORKING_DIRECTORY ${KESTRUNE_DEBIAN_DIR}
    VERBATIM)
add_custom_target(kestrune_debian_docs ALL DEPENDS ${KESTRUNE_DEBIAN_DIR}/changelog.gz)
install(FILES ${KESTRUNE_DEBIAN_DIR}/changelog.gz debian/copyright DESTINATION ${KESTRUNE_DOCDIR})
