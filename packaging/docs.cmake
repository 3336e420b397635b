# The manual pages, and the copyright and changelog that Debian wants in /usr/share/doc/passport.
# Whatever is compressed goes through gzip -9n: the most compression, and no file name or time
# inside, so that every build gives the same bytes.
find_program(SCDOC scdoc REQUIRED)
find_program(GZIP gzip REQUIRED)
set(docs)

# The pages come from scdoc sources, dated by the changelog's newest entry.
set(man_dir ${CMAKE_INSTALL_MANDIR}/man1)
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/man)
foreach(page passport.1 passport-collect.1)
    set(source ${CMAKE_CURRENT_SOURCE_DIR}/man/${page}.scd)
    if(EXISTS ${source}.in)
        configure_file(${source}.in man/${page}.scd @ONLY)
        set(source ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.scd)
    endif()
    set(roff ${CMAKE_CURRENT_BINARY_DIR}/man/${page})
    add_custom_command(OUTPUT ${roff}.gz
        COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${PASSPORT_RELEASE_EPOCH}
                sh -c "\"$1\" < \"$2\" > \"$3\" && \"$4\" -9n < \"$3\" > \"$3.gz\""
                sh ${SCDOC} ${source} ${roff} ${GZIP}
        DEPENDS ${source}
        COMMENT "Manual page ${page}"
        VERBATIM)
    install(FILES ${roff}.gz DESTINATION ${man_dir})
    list(APPEND PASSPORT_INSTALLED_FILES ${man_dir}/${page}.gz)
    list(APPEND docs ${roff}.gz)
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
