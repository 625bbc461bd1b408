# After the asset build: every picture of the manifest is in its built sheet or file with its size,
# every sheet decodes with the archive key, and pictures with writing exist in both languages.
if(COINKEEP_BUILD_ASSETS)
    add_test(NAME assets_pictures
        COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/pictures_check.py
                --manifest ${PROJECT_SOURCE_DIR}/assets/manifest/pictures.tsv
                --assets ${PROJECT_BINARY_DIR}/assets --ck-pack $<TARGET_FILE:ck_pack>
                --key ${COINKEEP_ARCHIVE_KEY})
    set_tests_properties(assets_pictures PROPERTIES LABELS assets)
endif()
