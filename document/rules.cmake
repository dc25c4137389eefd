# Write-time rules and file helpers: standard library only.
add_library(kx9_rules STATIC
    ${CMAKE_CURRENT_LIST_DIR}/timeout_rules.cpp ${CMAKE_CURRENT_LIST_DIR}/timeout_rules.h
    ${CMAKE_CURRENT_LIST_DIR}/file_io.cpp ${CMAKE_CURRENT_LIST_DIR}/file_io.h)
target_include_directories(kx9_rules PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kx9_rules PUBLIC kx9_document)
