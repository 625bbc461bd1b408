# The story: the chapter compiler and the story check do what they promise; the chapter sources compile
# to scenario files that name only frames of the story manifest and tell the same steps in both
# languages. With the asset build on, the built scenario files, sheets and backdrop pass the same check,
# every scenario sheet decoding with the archive key and holding each manifest picture at its size, and
# the engine's own property-list reader reads every scenario file.
add_test(NAME assets_story_tools
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/story_tools_test.py)
add_test(NAME assets_story_sources
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/story_check.py
            --chapters ${PROJECT_SOURCE_DIR}/assets/story/chapters
            --manifest ${PROJECT_SOURCE_DIR}/assets/manifest/story.tsv)
set_tests_properties(assets_story_tools assets_story_sources PROPERTIES LABELS assets)
if(COINKEEP_BUILD_ASSETS)
    add_test(NAME assets_story
        COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/story_check.py --assets ${PROJECT_BINARY_DIR}/assets
                --ck-pack $<TARGET_FILE:ck_pack> --key ${COINKEEP_ARCHIVE_KEY}
                --manifest ${PROJECT_SOURCE_DIR}/assets/manifest/story.tsv)
    set_tests_properties(assets_story PROPERTIES LABELS assets)
    coinkeep_tests(assets_story DIR story LABEL assets DEPS ck_engine_platform)
endif()
