# Pictures and sprite sheets: tools/art/generate.py draws every picture of manifest/pictures.tsv, ck_pack
# packs each sheet's frames into "<sheet>.plist" + "<sheet>.pvr.ccz", ck_jpeg turns the photo pictures into
# JPEG. The drawer rewrites only pictures whose bytes changed, so only the sheets that changed are packed.
set(picture_manifest ${CMAKE_CURRENT_SOURCE_DIR}/manifest/pictures.tsv)
set(picture_tools ${PROJECT_SOURCE_DIR}/tools/art)
set(picture_work ${PROJECT_BINARY_DIR}/pictures)
set(picture_plan ${picture_work}/plan.cmake)
file(GLOB picture_scripts CONFIGURE_DEPENDS ${picture_tools}/*.py)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${picture_manifest})

file(MAKE_DIRECTORY ${picture_work})
execute_process(
    COMMAND ${COINKEEP_PYTHON} ${picture_tools}/generate.py --manifest ${picture_manifest} --plan ${picture_plan}
            --out ${COINKEEP_ASSET_OUT} --work ${picture_work}
    RESULT_VARIABLE picture_plan_result)
if(NOT picture_plan_result EQUAL 0)
    message(FATAL_ERROR "The picture manifest cannot be read: ${picture_manifest}")
endif()
include(${picture_plan})

set(picture_drawings ${PICTURE_FILES})
list(LENGTH PICTURE_SHEETS sheet_count)
math(EXPR last_sheet "${sheet_count} - 1")
foreach(i RANGE ${last_sheet})
    list(APPEND picture_drawings ${PICTURE_SHEET_${i}})
endforeach()
set(jpeg_drawings)
set(jpeg_outputs)
list(LENGTH PICTURE_JPEGS jpeg_pairs)
if(jpeg_pairs GREATER 0)
    math(EXPR last_jpeg "${jpeg_pairs} - 1")
    foreach(i RANGE 0 ${last_jpeg} 2)
        math(EXPR j "${i} + 1")
        list(GET PICTURE_JPEGS ${i} drawing)
        list(GET PICTURE_JPEGS ${j} jpeg)
        list(APPEND jpeg_drawings ${drawing})
        list(APPEND jpeg_outputs ${jpeg})
    endforeach()
endif()

add_custom_command(
    OUTPUT ${picture_work}/drawn.stamp
    BYPRODUCTS ${picture_drawings} ${jpeg_drawings}
    COMMAND ${COINKEEP_PYTHON} ${picture_tools}/generate.py --manifest ${picture_manifest}
            --out ${COINKEEP_ASSET_OUT} --work ${picture_work} --stamp ${picture_work}/drawn.stamp --jobs 2
    DEPENDS ${picture_manifest} ${picture_scripts}
    COMMENT "Drawing the pictures"
    VERBATIM)

set(sheet_outputs)
foreach(i RANGE ${last_sheet})
    set(sheet ${PICTURE_SHEET_${i}_NAME})
    set(base ${COINKEEP_ASSET_OUT}/${sheet})
    get_filename_component(sheet_dir ${base} DIRECTORY)
    coinkeep_drawn_inputs(sheet_drawings ${picture_work}/drawn.stamp ${PICTURE_SHEET_${i}})
    add_custom_command(
        OUTPUT ${base}.plist ${base}.pvr.ccz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${sheet_dir}
        COMMAND ck_pack --key ${COINKEEP_ARCHIVE_KEY} --out ${base} --max-size 2048 ${PICTURE_SHEET_${i}}
        DEPENDS ck_pack ${sheet_drawings}
        COMMENT "Packing the sheet ${sheet}"
        VERBATIM)
    list(APPEND sheet_outputs ${base}.plist ${base}.pvr.ccz)
endforeach()

list(LENGTH jpeg_outputs jpeg_count)
if(jpeg_count GREATER 0)
    math(EXPR last_jpeg "${jpeg_count} - 1")
    foreach(i RANGE ${last_jpeg})
        list(GET jpeg_drawings ${i} drawing)
        list(GET jpeg_outputs ${i} jpeg)
        get_filename_component(jpeg_dir ${jpeg} DIRECTORY)
        coinkeep_drawn_inputs(jpeg_drawing ${picture_work}/drawn.stamp ${drawing})
        add_custom_command(
            OUTPUT ${jpeg}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${jpeg_dir}
            COMMAND ck_jpeg ${drawing} ${jpeg} 90
            DEPENDS ck_jpeg ${jpeg_drawing}
            VERBATIM)
    endforeach()
endif()

add_custom_target(coinkeep_pictures DEPENDS ${picture_work}/drawn.stamp ${sheet_outputs} ${jpeg_outputs})
add_dependencies(coinkeep_assets coinkeep_pictures)
