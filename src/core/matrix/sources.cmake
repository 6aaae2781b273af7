# A run once per combination of values, shared by both front ends.
target_sources(kestrune_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/matrixrun.cpp
    ${CMAKE_CURRENT_LIST_DIR}/matrixrun.h
)
