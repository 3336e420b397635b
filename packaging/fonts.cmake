# The window's bitmap face, made in the build tree by fonts/, installed where the program looks
# for it relative to itself; and the lintian overrides that say why it lies there, apart from the
# system's fonts.
install(FILES ${PASSPORT_FONT_FILES} DESTINATION ${PASSPORT_FONT_DIR})
foreach(file IN LISTS PASSPORT_FONT_FILES)
    cmake_path(GET file FILENAME name)
    list(APPEND PASSPORT_INSTALLED_FILES ${PASSPORT_FONT_DIR}/${name})
endforeach()

set(overrides_dir ${CMAKE_INSTALL_DATADIR}/lintian/overrides)
install(FILES lintian-overrides DESTINATION ${overrides_dir} RENAME ${PROJECT_NAME})
list(APPEND PASSPORT_INSTALLED_FILES ${overrides_dir}/${PROJECT_NAME})
