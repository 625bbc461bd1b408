# Our own code is compiled with the common warnings. They are errors where CMAKE_COMPILE_WARNING_AS_ERROR
# is on, as the presets (and so CI) set it; a plain build reports them and goes on, so that a compiler
# newer or older than ours still builds the game. Sanitizers are switched on for the whole build.
function(coinkeep_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

if(COINKEEP_BUILD_FUZZ)
    # Coverage for the fuzzer and the sanitizers in every library; only the fuzz targets link libFuzzer.
    # GCC's attributes are unknown to Clang, which builds these.
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
        -fno-sanitize-recover=undefined -Wno-unknown-attributes)
    add_link_options(-fsanitize=address,undefined)
endif()

if(COINKEEP_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# One static library per top folder of src/: every .cpp below the folder belongs to it, and the
# libraries it names in DEPS are the only ones it may include, so dependencies can only point down.
function(coinkeep_module name)
    cmake_parse_arguments(M "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    add_library(ck_${name} STATIC ${sources} ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
    target_include_directories(ck_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(ck_${name} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
    coinkeep_warnings(ck_${name})
endfunction()

# One test program per folder of tests/ (or per DIR/DIRS below it): every *_test.cpp there. Tests labelled "unit" run again
# under the sanitizers; "integration" tests need the built assets or the real binary.
function(coinkeep_tests name)
    cmake_parse_arguments(T "" "LABEL;DIR;EXCLUDE" "DEPS;DIRS" ${ARGN})
    if(T_DIR)
        list(APPEND T_DIRS ${T_DIR})
    endif()
    if(NOT T_DIRS)
        set(T_DIRS .)
    endif()
    set(sources)
    foreach(dir ${T_DIRS})
        file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*_test.cpp)
        list(APPEND sources ${found})
    endforeach()
    # EXCLUDE: a subfolder whose tests form a program of their own.
    if(T_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "/${T_EXCLUDE}/")
    endif()
    if(NOT sources)
        return()
    endif()
    if(NOT T_LABEL)
        set(T_LABEL unit)
    endif()
    add_executable(${name}_tests ${sources})
    target_link_libraries(${name}_tests PRIVATE ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_include_directories(${name}_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_compile_definitions(${name}_tests PRIVATE
        COINKEEP_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        COINKEEP_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
        COINKEEP_BINARY_DIR="${PROJECT_BINARY_DIR}"
        COINKEEP_ASSET_DIR="${PROJECT_BINARY_DIR}/assets"
        COINKEEP_ASSETS_BUILT=$<BOOL:${COINKEEP_BUILD_ASSETS}>)
    coinkeep_warnings(${name}_tests)
    include(GoogleTest)
    # A test that skips itself (GTEST_SKIP, with its reason) is reported as skipped, not passed.
    gtest_discover_tests(${name}_tests
        PROPERTIES LABELS ${T_LABEL} ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy"
                   SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]"
        DISCOVERY_TIMEOUT 60)
endfunction()
