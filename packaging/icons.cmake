# The menu icons: the program's 16-colour 32x32 icon as PNG, and the same picture four times as
# large for docks and software centres, scaled without smoothing so it stays as sharp as drawn.
set(PASSPORT_ICON ${PROJECT_SOURCE_DIR}/app/icon/passport.ico)
set(PASSPORT_ICON_SIZES 32 128)

if(NOT EXISTS ${PASSPORT_ICON})
    # Configure again once it appears.
    message(WARNING "${PASSPORT_ICON} is missing: the menu icons are not built")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/app)
    return()
endif()

find_package(Qt6 REQUIRED COMPONENTS Gui)
add_executable(passport_icon_png icon_png.cpp)
target_link_libraries(passport_icon_png PRIVATE Qt6::Gui project_options)
set_target_properties(passport_icon_png PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})

set(pngs)
foreach(size IN LISTS PASSPORT_ICON_SIZES)
    set(png ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}/${PASSPORT_APP_ID}.png)
    add_custom_command(OUTPUT ${png}
        COMMAND passport_icon_png ${PASSPORT_ICON} ${size} ${png}
        DEPENDS passport_icon_png ${PASSPORT_ICON}
        COMMENT "Menu icon ${size}x${size}")
    set(dir ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    install(FILES ${png} DESTINATION ${dir})
    list(APPEND PASSPORT_INSTALLED_FILES ${dir}/${PASSPORT_APP_ID}.png)
    list(APPEND pngs ${png})
endforeach()
add_custom_target(passport_icons ALL DEPENDS ${pngs})
