# The exchange rules on top of the serial component: link state, busy countdown, reply routing,
# traffic log formats and log model, hexadecimal rules. Standard library only.
add_library(kx9_link STATIC
    ${CMAKE_CURRENT_LIST_DIR}/link_state.cpp ${CMAKE_CURRENT_LIST_DIR}/link_state.h
    ${CMAKE_CURRENT_LIST_DIR}/busy_countdown.cpp ${CMAKE_CURRENT_LIST_DIR}/busy_countdown.h
    ${CMAKE_CURRENT_LIST_DIR}/reply_router.cpp ${CMAKE_CURRENT_LIST_DIR}/reply_router.h
    ${CMAKE_CURRENT_LIST_DIR}/traffic_log.cpp ${CMAKE_CURRENT_LIST_DIR}/traffic_log.h
    ${CMAKE_CURRENT_LIST_DIR}/hex_rules.cpp ${CMAKE_CURRENT_LIST_DIR}/hex_rules.h)
target_include_directories(kx9_link PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kx9_link PUBLIC kx9_document)
