# The browser build's libraries: built once from Debian's source packages by tools/web/build_deps.sh
# into the build folder (cached by package version), then offered under the same target names as the
# desktop's packages.
set(COINKEEP_WEB_DEPS_DIR ${PROJECT_BINARY_DIR}/deps CACHE PATH "Where the WebAssembly libraries are built")
execute_process(
    COMMAND ${PROJECT_SOURCE_DIR}/tools/web/build_deps.sh ${COINKEEP_WEB_DEPS_DIR}
    RESULT_VARIABLE web_deps_result)
if(NOT web_deps_result EQUAL 0)
    message(FATAL_ERROR "The WebAssembly libraries could not be built (see the logs under ${COINKEEP_WEB_DEPS_DIR})")
endif()
set(web_prefix ${COINKEEP_WEB_DEPS_DIR}/current)

function(coinkeep_web_library name)
    cmake_parse_arguments(L "" "" "LIBS;INCLUDES;DEPS" ${ARGN})
    add_library(PkgConfig::${name} INTERFACE IMPORTED GLOBAL)
    set(libs)
    foreach(lib ${L_LIBS})
        list(APPEND libs ${web_prefix}/lib/lib${lib}.a)
    endforeach()
    set(includes ${web_prefix}/include)
    foreach(dir ${L_INCLUDES})
        list(APPEND includes ${web_prefix}/include/${dir})
    endforeach()
    set_target_properties(PkgConfig::${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${includes}"
        INTERFACE_LINK_LIBRARIES "${libs};${L_DEPS}"
        # Plain include folders, searched before emscripten's own old SDL headers.
        IMPORTED_NO_SYSTEM ON)
endfunction()

coinkeep_web_library(ZLIB LIBS z)
coinkeep_web_library(SODIUM LIBS sodium)
coinkeep_web_library(PUGIXML LIBS pugixml)
coinkeep_web_library(SDL2 LIBS SDL2 INCLUDES SDL2)
coinkeep_web_library(SDL2_IMAGE LIBS SDL2_image INCLUDES SDL2 DEPS PkgConfig::SDL2)
coinkeep_web_library(SDL2_TTF LIBS SDL2_ttf harfbuzz freetype INCLUDES SDL2 freetype2 harfbuzz
    DEPS PkgConfig::SDL2)
coinkeep_web_library(SDL2_MIXER LIBS SDL2_mixer INCLUDES SDL2 DEPS PkgConfig::SDL2)
# picojson is one header, the same for every platform; it is copied beside the build so that the
# machine's own include folder stays out of the WebAssembly build.
find_file(PICOJSON_HEADER picojson.h PATHS /usr/include PATH_SUFFIXES picojson NO_DEFAULT_PATH
    NO_CMAKE_FIND_ROOT_PATH REQUIRED)
configure_file(${PICOJSON_HEADER} ${PROJECT_BINARY_DIR}/picojson/picojson.h COPYONLY)
set(PICOJSON_INCLUDE_DIR ${PROJECT_BINARY_DIR}/picojson)
