add_library(kx9_document STATIC
    ${CMAKE_CURRENT_LIST_DIR}/document.h)
set_target_properties(kx9_document PROPERTIES LINKER_LANGUAGE CXX)
target_include_directories(kx9_document PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kx9_document PUBLIC kx9_model)
