# The built sounds: every name of the sound manifest exists, is a well-formed MP3 that decodes, and music
# loops without a seam. The synthesiser's own tests run without the asset tree.
add_test(NAME assets_synth COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/synth_test.py)
set_tests_properties(assets_synth PROPERTIES LABELS assets)
if(COINKEEP_BUILD_ASSETS)
    add_test(NAME assets_sound
        COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/sound_check.py ${PROJECT_BINARY_DIR}/assets
                ${PROJECT_SOURCE_DIR}/assets/sound ${PROJECT_SOURCE_DIR}/assets/manifest/sounds.tsv)
    set_tests_properties(assets_sound PROPERTIES LABELS assets)
endif()
