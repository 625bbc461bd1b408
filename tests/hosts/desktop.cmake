coinkeep_tests(desktop DIR desktop DEPS ck_desktop)
