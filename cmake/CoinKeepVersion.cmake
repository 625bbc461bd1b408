# The version lives in one place: the newest release heading of CHANGELOG.md ("## [1.2.3] - YYYY-MM-DD").
# Sets COINKEEP_VERSION and COINKEEP_RELEASE_DATE; read before project(), which takes the version.
set(coinkeep_changelog ${CMAKE_CURRENT_LIST_DIR}/../CHANGELOG.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${coinkeep_changelog})
file(STRINGS ${coinkeep_changelog} coinkeep_release REGEX "^## \\[[0-9]+\\.[0-9]+\\.[0-9]+\\] - [0-9-]+$"
    LIMIT_COUNT 1 ENCODING UTF-8)
if(NOT coinkeep_release MATCHES "^## \\[([0-9]+\\.[0-9]+\\.[0-9]+)\\] - ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])$")
    message(FATAL_ERROR "${coinkeep_changelog} has no release heading \"## [X.Y.Z] - YYYY-MM-DD\"")
endif()
set(COINKEEP_VERSION ${CMAKE_MATCH_1})
set(COINKEEP_RELEASE_DATE ${CMAKE_MATCH_2})
