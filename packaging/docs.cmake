# The manual pages, and the copyright and changelog that Debian wants in /usr/share/doc/passport.
# Whatever is compressed goes through gzip -9n: the most compression, and no file name or time
# inside, so that every build gives the same bytes.
find_program(SCDOC scdoc REQUIRED)
find_program(GZIP gzip REQUIRED)
set(docs)

# The pages come from scdoc sources, dated by the changelog's newest entry: the English ones in
# man/, and the Russian ones, for the users' language, in man/ru/, built and installed alike.
foreach(lang en ru)
    if(lang STREQUAL en)
        set(lang_dir "")
    else()
        set(lang_dir ${lang}/)
    endif()
    set(man_dir ${CMAKE_INSTALL_MANDIR}/${lang_dir}man1)
    file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/man/${lang_dir})
    foreach(page passport.1 passport-collect.1)
        set(source ${CMAKE_CURRENT_SOURCE_DIR}/man/${lang_dir}${page}.scd)
        if(EXISTS ${source}.in)
            configure_file(${source}.in man/${lang_dir}${page}.scd @ONLY)
            set(source ${CMAKE_CURRENT_BINARY_DIR}/man/${lang_dir}${page}.scd)
        endif()
        set(roff ${CMAKE_CURRENT_BINARY_DIR}/man/${lang_dir}${page})
        add_custom_command(OUTPUT ${roff}.gz
            COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${PASSPORT_RELEASE_EPOCH}
                    sh -c "\"$1\" < \"$2\" > \"$3\" && \"$4\" -9n < \"$3\" > \"$3.gz\""
                    sh ${SCDOC} ${source} ${roff} ${GZIP}
            DEPENDS ${source}
            COMMENT "Manual page ${lang_dir}${page}"
            VERBATIM)
        install(FILES ${roff}.gz DESTINATION ${man_dir})
        list(APPEND PASSPORT_INSTALLED_FILES ${man_dir}/${page}.gz)
        list(APPEND docs ${roff}.gz)
    endforeach()
endforeach()

set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${PROJECT_NAME})
set(changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${changelog}
    COMMAND sh -c "\"$1\" -9n < \"$2\" > \"$3\"" sh ${GZIP} ${PASSPORT_CHANGELOG} ${changelog}
    DEPENDS ${PASSPORT_CHANGELOG}
    VERBATIM)
install(FILES copyright ${changelog} DESTINATION ${doc_dir})
list(APPEND PASSPORT_INSTALLED_FILES ${doc_dir}/copyright ${doc_dir}/changelog.gz)
list(APPEND docs ${changelog})

add_custom_target(passport_docs ALL DEPENDS ${docs})
