# The real program in a window on a private X server: resized to several shapes and clicked as a
# player would (skipped, with the reason, where Xvfb, xdotool or xwd is not installed).
if(TARGET coinkeep AND COINKEEP_BUILD_ASSETS)
    add_test(NAME window_run_resize_and_click
        COMMAND ${COINKEEP_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/window/window_run_test.py
            --binary $<TARGET_FILE:coinkeep> --assets ${COINKEEP_ASSET_OUT}
            --save ${PROJECT_SOURCE_DIR}/tests/scripts/fixtures/finished_ja.plist
            --work ${CMAKE_CURRENT_BINARY_DIR}/runs/window_run)
    set_tests_properties(window_run_resize_and_click PROPERTIES LABELS integration TIMEOUT 120
        SKIP_RETURN_CODE 77)
endif()

# The install tree in a temporary prefix: the program, its assets, the desktop entry and the icon;
# the installed program then plays a script headless from there, with no --assets.
if(TARGET coinkeep AND COINKEEP_BUILD_ASSETS)
    add_test(NAME install_tree_runs_from_its_prefix
        COMMAND ${COINKEEP_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/window/install_test.py
            --build ${PROJECT_BINARY_DIR} --cmake ${CMAKE_COMMAND}
            --script ${PROJECT_SOURCE_DIR}/tools/first_frame.txt
            --work ${CMAKE_CURRENT_BINARY_DIR}/runs/install)
    set_tests_properties(install_tree_runs_from_its_prefix PROPERTIES LABELS integration TIMEOUT 300
        ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endif()
