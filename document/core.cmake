# Writer, reader, field table and checks, credential redaction. Standard library only.
add_library(kx9_document STATIC
    ${CMAKE_CURRENT_LIST_DIR}/document.h
    ${CMAKE_CURRENT_LIST_DIR}/format.h
    ${CMAKE_CURRENT_LIST_DIR}/writer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/reader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fields.h
    ${CMAKE_CURRENT_LIST_DIR}/fields.cpp
    ${CMAKE_CURRENT_LIST_DIR}/redact.h
    ${CMAKE_CURRENT_LIST_DIR}/redact.cpp)
target_include_directories(kx9_document PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kx9_document PUBLIC kx9_model)
