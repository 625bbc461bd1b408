# Runs of the real coinkeep binary against a second copy on the same data directory, planted links and
# pipes, stop signals, clock extremes and failures (tests/hosts/desktop/reliability_test.py).
if(TARGET coinkeep AND COINKEEP_BUILD_ASSETS)
    add_test(NAME desktop_reliability
        COMMAND ${COINKEEP_PYTHON} -m unittest -v reliability_test
        WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/desktop)
    set_tests_properties(desktop_reliability PROPERTIES LABELS integration TIMEOUT 600
        ENVIRONMENT "PYTHONDONTWRITEBYTECODE=1;COINKEEP_BINARY=$<TARGET_FILE:coinkeep>;COINKEEP_ASSETS=${COINKEEP_ASSET_OUT};COINKEEP_FIXTURES=${PROJECT_SOURCE_DIR}/tests/scripts/fixtures")
endif()
