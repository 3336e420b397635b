# The window's bitmap face, made in the build tree by fonts/, installed where the program looks
# for it relative to itself.
install(FILES ${PASSPORT_FONT_FILES} DESTINATION ${PASSPORT_FONT_DIR})
foreach(file IN LISTS PASSPORT_FONT_FILES)
    cmake_path(GET file FILENAME name)
    list(APPEND PASSPORT_INSTALLED_FILES ${PASSPORT_FONT_DIR}/${name})
endforeach()
