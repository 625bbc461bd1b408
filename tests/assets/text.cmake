# The text tables and name dictionaries: both languages hold the same keys, every key of
# assets/text/keys.txt and of the code, the same placeholders, the name dictionaries' exact shapes, the
# numbers of the rules they describe, the names the glossary fixes, and texts that fit where they are
# shown. With the asset build on, the copies in the built tree are checked; otherwise the sources.
if(COINKEEP_BUILD_ASSETS)
    set(text_plist_dir ${PROJECT_BINARY_DIR}/assets/plist)
else()
    set(text_plist_dir ${PROJECT_SOURCE_DIR}/assets/text/plist)
endif()
add_test(NAME assets_text
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/text_check.py ${text_plist_dir}
            ${PROJECT_SOURCE_DIR}/assets/text/keys.txt ${PROJECT_SOURCE_DIR}/src
            ${PROJECT_SOURCE_DIR}/assets/manifest/pictures.tsv ${PROJECT_SOURCE_DIR}/assets/text/glossary.md)
set_tests_properties(assets_text PROPERTIES LABELS assets)
