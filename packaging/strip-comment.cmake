# Run by cpack on the staged tree, before it packs it: removes from each program the .comment
# section, which only names the compilers that built it, as Debian's own packages do. The strip
# program is the build's (CPACK_PASSPORT_STRIP).
file(GLOB_RECURSE files LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(file IN LISTS files)
    file(READ ${file} magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
        execute_process(COMMAND ${CPACK_PASSPORT_STRIP} --remove-section=.comment ${file}
                        COMMAND_ERROR_IS_FATAL ANY)
    endif()
endforeach()
