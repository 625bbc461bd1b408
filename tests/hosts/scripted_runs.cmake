# Scripted runs of the real coinkeep binary on the built assets: each tests/scripts/NAME.txt runs
# headless on a fresh data directory, then tests/scripts/check_run.py compares what the run left
# (screenshots, host records, the printed state) with tests/scripts/NAME.expect.json.
if(TARGET coinkeep AND COINKEEP_BUILD_ASSETS)
    file(GLOB run_scripts ${PROJECT_SOURCE_DIR}/tests/scripts/*.txt)
    foreach(script ${run_scripts})
        get_filename_component(run_name ${script} NAME_WE)
        add_test(NAME run_${run_name}
            COMMAND ${COINKEEP_PYTHON} ${PROJECT_SOURCE_DIR}/tests/scripts/check_run.py
                --binary $<TARGET_FILE:coinkeep> --assets ${COINKEEP_ASSET_OUT}
                --script ${script} --expect ${PROJECT_SOURCE_DIR}/tests/scripts/${run_name}.expect.json
                --work ${CMAKE_CURRENT_BINARY_DIR}/runs/${run_name})
        set_tests_properties(run_${run_name} PROPERTIES LABELS integration TIMEOUT 300)
    endforeach()
endif()

# The headless demo exactly as ./play.sh runs it: from the project's root with relative directories,
# which must find every asset (--strict-assets fails the run on a missing one).
if(TARGET coinkeep AND COINKEEP_BUILD_ASSETS)
    file(RELATIVE_PATH demo_assets ${PROJECT_SOURCE_DIR} ${COINKEEP_ASSET_OUT})
    file(RELATIVE_PATH demo_work ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/runs/play_demo)
    add_test(NAME run_play_demo_relative_paths
        COMMAND /bin/sh -c "rm -rf \"$1\" && exec \"$0\" --headless --strict-assets --assets \"$2\" \
--data-dir \"$1/data\" --screenshot-dir \"$1/shots\" --promo-url none --script tools/demo.txt"
            $<TARGET_FILE:coinkeep> ${demo_work} ${demo_assets}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
    set_tests_properties(run_play_demo_relative_paths PROPERTIES LABELS integration TIMEOUT 300
        ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endif()

# A save moved between two data directories by --export-save and --import-save, and imports refused.
if(TARGET coinkeep AND COINKEEP_BUILD_ASSETS)
    add_test(NAME run_save_transfer
        COMMAND ${COINKEEP_PYTHON} ${PROJECT_SOURCE_DIR}/tests/hosts/desktop/save_transfer_run.py
            $<TARGET_FILE:coinkeep> ${COINKEEP_ASSET_OUT} ${PROJECT_SOURCE_DIR}/tests/scripts/fixtures/earning_ja.plist
            ${CMAKE_CURRENT_BINARY_DIR}/runs/save_transfer)
    set_tests_properties(run_save_transfer PROPERTIES LABELS integration TIMEOUT 300)
endif()
