add_library(kx9_serial STATIC
    ${CMAKE_CURRENT_LIST_DIR}/serial_component.cpp ${CMAKE_CURRENT_LIST_DIR}/serial_component.h
    ${CMAKE_CURRENT_LIST_DIR}/framing.cpp ${CMAKE_CURRENT_LIST_DIR}/framing.h
    ${CMAKE_CURRENT_LIST_DIR}/port_params.cpp ${CMAKE_CURRENT_LIST_DIR}/port_params.h
    ${CMAKE_CURRENT_LIST_DIR}/port_order.cpp ${CMAKE_CURRENT_LIST_DIR}/port_order.h)
target_include_directories(kx9_serial PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kx9_serial PUBLIC Qt6::Core Qt6::SerialPort)
