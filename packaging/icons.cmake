# The menu icons: the window's 16-colour picture drawn as shapes (icon/passport.svg), installed as
# the scalable icon, and PNGs rendered from it for the desktops and software centres that look
# for fixed sizes.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(menu_icon ${CMAKE_CURRENT_SOURCE_DIR}/icon/passport.svg)
set(icon_dir ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

install(FILES ${menu_icon} DESTINATION ${icon_dir}/scalable/apps RENAME ${PASSPORT_APP_ID}.svg)
list(APPEND PASSPORT_INSTALLED_FILES ${icon_dir}/scalable/apps/${PASSPORT_APP_ID}.svg)

set(pngs)
foreach(size 48 64 128 256)
    set(png_dir ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size})
    set(png ${png_dir}/${PASSPORT_APP_ID}.png)
    add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${png_dir}
        COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${menu_icon}
        DEPENDS ${menu_icon}
        COMMENT "Menu icon ${size}x${size}"
        VERBATIM)
    install(FILES ${png} DESTINATION ${icon_dir}/${size}x${size}/apps)
    list(APPEND PASSPORT_INSTALLED_FILES ${icon_dir}/${size}x${size}/apps/${PASSPORT_APP_ID}.png)
    list(APPEND pngs ${png})
endforeach()
add_custom_target(passport_icons ALL DEPENDS ${pngs})
