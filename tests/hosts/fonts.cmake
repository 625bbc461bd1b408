# A language whose installed font is missing fails a run with --strict-assets
# (tests/hosts/desktop/missing_font_run.py).
if(TARGET coinkeep AND COINKEEP_BUILD_ASSETS)
    add_test(NAME run_missing_font_fails_strict_run
        COMMAND ${COINKEEP_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/desktop/missing_font_run.py
            $<TARGET_FILE:coinkeep> ${COINKEEP_ASSET_OUT} ${PROJECT_SOURCE_DIR}/tests/scripts/fixtures
            ${CMAKE_CURRENT_BINARY_DIR}/runs/missing_font)
    set_tests_properties(run_missing_font_fails_strict_run PROPERTIES LABELS integration TIMEOUT 300)
endif()
