# What the three programs share beyond code: one version (the project's), the application icon,
# drawn as SVG and rendered to the sizes each platform needs, and on Windows the icon and version
# resource of each .exe.

configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${PROJECT_BINARY_DIR}/generated/kx9_version.h @ONLY)
add_library(kx9_version INTERFACE)
target_include_directories(kx9_version INTERFACE ${PROJECT_BINARY_DIR}/generated)
target_link_libraries(kx9_version INTERFACE Qt6::Core)

# The icon is rendered when the build is configured (again whenever the SVG changes): the window
# icon, the theme icons of the Linux package and the Windows .ico are made from it.
set(KX9_ICON_SVG ${CMAKE_CURRENT_LIST_DIR}/kx9config.svg)
set(KX9_ICON_DIR ${PROJECT_BINARY_DIR}/icons)
set(KX9_ICON_SIZES 16 22 24 32 48 64 128 256)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KX9_ICON_SVG})
find_program(KX9_RSVG_CONVERT rsvg-convert REQUIRED)
file(MAKE_DIRECTORY ${KX9_ICON_DIR})
set(KX9_ICON_PNGS)
foreach(size IN LISTS KX9_ICON_SIZES)
    set(png ${KX9_ICON_DIR}/kx9config-${size}.png)
    execute_process(COMMAND ${KX9_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${KX9_ICON_SVG}
                    RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "rsvg-convert could not render ${KX9_ICON_SVG}")
    endif()
    list(APPEND KX9_ICON_PNGS ${png})
endforeach()

if(WIN32)
    # Explorer shows the 256-pixel image as PNG, the small ones as bitmaps.
    set(KX9_ICON_ICO ${KX9_ICON_DIR}/kx9config.ico)
    find_program(KX9_ICOTOOL icotool REQUIRED)
    execute_process(COMMAND ${KX9_ICOTOOL} -c -o ${KX9_ICON_ICO}
                            ${KX9_ICON_DIR}/kx9config-16.png ${KX9_ICON_DIR}/kx9config-24.png
                            ${KX9_ICON_DIR}/kx9config-32.png ${KX9_ICON_DIR}/kx9config-48.png
                            ${KX9_ICON_DIR}/kx9config-64.png -r ${KX9_ICON_DIR}/kx9config-256.png
                    RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "icotool could not make ${KX9_ICON_ICO}")
    endif()
endif()

# kx9_program(TARGET DESCRIPTION): a program of the product. It gets the version for --version,
# on Windows the icon, a version resource (Explorer's properties show DESCRIPTION) and an
# application manifest, and is installed into bin.
function(kx9_program target description)
    target_link_libraries(${target} PRIVATE kx9_version)
    if(WIN32)
        set(KX9_RC_PROGRAM ${target})
        set(KX9_RC_DESCRIPTION "${description}")
        set(KX9_RC_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
        configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.manifest.in ${KX9_RC_MANIFEST} @ONLY)
        configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.rc.in
                       ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc @ONLY)
        target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
        set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}.rc PROPERTIES OBJECT_DEPENDS
                                    "${KX9_ICON_ICO};${KX9_RC_MANIFEST}")
    endif()
    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()
