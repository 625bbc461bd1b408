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
