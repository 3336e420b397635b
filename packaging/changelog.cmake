# The newest entry of the changelog, in Debian's format, names the release. Its version must be
# the one that project() sets; its date and author give the AppStream release, the date of the
# manual pages and the package's maintainer. Sets PASSPORT_RELEASE_DATE (YYYY-MM-DD),
# PASSPORT_RELEASE_EPOCH (seconds since 1970, as SOURCE_DATE_EPOCH wants) and PASSPORT_MAINTAINER.
set(PASSPORT_CHANGELOG ${CMAKE_CURRENT_SOURCE_DIR}/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PASSPORT_CHANGELOG})

find_program(DPKG_PARSECHANGELOG dpkg-parsechangelog REQUIRED)
foreach(field Version Maintainer Timestamp)
    execute_process(COMMAND ${DPKG_PARSECHANGELOG} -l ${PASSPORT_CHANGELOG} -S ${field}
                    OUTPUT_VARIABLE changelog_${field} OUTPUT_STRIP_TRAILING_WHITESPACE
                    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
if(NOT changelog_Version STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "${PASSPORT_CHANGELOG} begins with version ${changelog_Version}, but "
                        "project() sets ${PROJECT_VERSION}: add an entry for ${PROJECT_VERSION}")
endif()
set(PASSPORT_MAINTAINER ${changelog_Maintainer})
set(PASSPORT_RELEASE_EPOCH ${changelog_Timestamp})

# string(TIMESTAMP) formats SOURCE_DATE_EPOCH in place of the present time when it is set.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(outer_epoch "$ENV{SOURCE_DATE_EPOCH}")
endif()
set(ENV{SOURCE_DATE_EPOCH} ${PASSPORT_RELEASE_EPOCH})
string(TIMESTAMP PASSPORT_RELEASE_DATE "%Y-%m-%d" UTC)
if(DEFINED outer_epoch)
    set(ENV{SOURCE_DATE_EPOCH} "${outer_epoch}")
else()
    unset(ENV{SOURCE_DATE_EPOCH})
endif()
