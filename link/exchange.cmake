add_library(kx9_link STATIC
    ${CMAKE_CURRENT_LIST_DIR}/link_state.cpp ${CMAKE_CURRENT_LIST_DIR}/link_state.h)
target_include_directories(kx9_link PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kx9_link PUBLIC kx9_model)
