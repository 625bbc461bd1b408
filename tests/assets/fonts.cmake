# The built fonts: every font of the font manifest exists and holds every character the game draws with
# it, in both languages.
if(COINKEEP_BUILD_ASSETS)
    add_test(NAME assets_fonts
        COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/font_check.py ${PROJECT_BINARY_DIR}/assets
                ${PROJECT_SOURCE_DIR}/assets/manifest/fonts.tsv)
    set_tests_properties(assets_fonts PROPERTIES LABELS assets)
endif()
