# The AppStream data, which software centres show. The home page is project()'s HOMEPAGE_URL, which
# the package names too; while the project has none, the data name no home page and no screenshot,
# since AppStream takes a screenshot only by its web address.
set(PASSPORT_METAINFO_LINKS "")
if(PROJECT_HOMEPAGE_URL)
    # The screenshot is kept here, taken from the real window by take-screenshot.sh, and published
    # under the home page; AppStream wants its size, which the PNG header holds (IHDR width,
    # height).
    set(screenshot ${CMAKE_CURRENT_SOURCE_DIR}/screenshots/main-window.png)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${screenshot})
    file(READ ${screenshot} header OFFSET 16 LIMIT 8 HEX)
    string(SUBSTRING ${header} 0 8 width)
    string(SUBSTRING ${header} 8 8 height)
    math(EXPR width "0x${width}")
    math(EXPR height "0x${height}")
    string(CONCAT PASSPORT_METAINFO_LINKS
        "  <url type=\"homepage\">${PROJECT_HOMEPAGE_URL}</url>\n"
        "  <screenshots>\n"
        "    <screenshot type=\"default\">\n"
        "      <caption>Первая часть паспорта: информация о работе</caption>\n"
        "      <image type=\"source\" width=\"${width}\" height=\"${height}\">"
        "${PROJECT_HOMEPAGE_URL}/screenshots/main-window.png</image>\n"
        "    </screenshot>\n"
        "  </screenshots>\n")
endif()

set(metainfo_dir ${CMAKE_INSTALL_DATADIR}/metainfo)
configure_file(passport.metainfo.xml.in ${PASSPORT_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${PASSPORT_APP_ID}.metainfo.xml
        DESTINATION ${metainfo_dir})
list(APPEND PASSPORT_INSTALLED_FILES ${metainfo_dir}/${PASSPORT_APP_ID}.metainfo.xml)
