# The story: tools/story/draw_story.py draws the scenario player's pictures listed in manifest/story.tsv,
# ck_pack packs each scenario sheet ("scenario0" to "scenario2"), the backdrop ships as its own file, and
# tools/story/make_scenarios.py writes every chapter source of story/chapters as one scenario file per
# language ("plist/<chapter>_ja.plist", "plist/<chapter>_zh-tw.plist"). Both scripts rewrite only files
# whose bytes changed, so an edit repacks only the sheet it touches.
set(story_manifest ${CMAKE_CURRENT_SOURCE_DIR}/manifest/story.tsv)
set(story_tools ${PROJECT_SOURCE_DIR}/tools/story)
set(story_work ${PROJECT_BINARY_DIR}/story)
set(story_art ${story_work}/art)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${story_manifest})
file(MAKE_DIRECTORY ${story_work})

set(story_sheets)
set(story_images)
file(STRINGS ${story_manifest} story_lines)
foreach(line ${story_lines})
    if(line MATCHES "^#" OR line MATCHES "^[ \t]*$")
        continue()
    endif()
    string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
    list(GET fields 0 name)
    list(GET fields 1 kind)
    if(kind MATCHES "^frame:(.+)$")
        set(sheet ${CMAKE_MATCH_1})
        if(NOT sheet IN_LIST story_sheets)
            list(APPEND story_sheets ${sheet})
            set(story_frames_${sheet})
        endif()
        list(APPEND story_frames_${sheet} ${story_art}/${sheet}/${name})
    elseif(kind STREQUAL "image")
        list(APPEND story_images ${name})
    endif()
endforeach()

set(story_drawings)
foreach(sheet ${story_sheets})
    list(APPEND story_drawings ${story_frames_${sheet}})
endforeach()
foreach(image ${story_images})
    list(APPEND story_drawings ${story_art}/${image})
endforeach()

add_custom_command(
    OUTPUT ${story_work}/drawn.stamp
    BYPRODUCTS ${story_drawings}
    COMMAND ${COINKEEP_PYTHON} ${story_tools}/draw_story.py ${story_manifest} ${story_art}
    COMMAND ${CMAKE_COMMAND} -E touch ${story_work}/drawn.stamp
    DEPENDS ${story_manifest} ${story_tools}/draw_story.py ${story_tools}/manifest.py
    COMMENT "Drawing the story pictures"
    VERBATIM)

set(story_outputs)
foreach(sheet ${story_sheets})
    set(base ${COINKEEP_ASSET_OUT}/${sheet})
    coinkeep_drawn_inputs(sheet_drawings ${story_work}/drawn.stamp ${story_frames_${sheet}})
    add_custom_command(
        OUTPUT ${base}.plist ${base}.pvr.ccz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${COINKEEP_ASSET_OUT}
        COMMAND ck_pack --key ${COINKEEP_ARCHIVE_KEY} --out ${base} --max-size 2048 ${story_frames_${sheet}}
        DEPENDS ck_pack ${sheet_drawings}
        COMMENT "Packing the sheet ${sheet}"
        VERBATIM)
    list(APPEND story_outputs ${base}.plist ${base}.pvr.ccz)
endforeach()

foreach(image ${story_images})
    coinkeep_drawn_inputs(image_drawing ${story_work}/drawn.stamp ${story_art}/${image})
    add_custom_command(
        OUTPUT ${COINKEEP_ASSET_OUT}/${image}
        COMMAND ${CMAKE_COMMAND} -E copy ${story_art}/${image} ${COINKEEP_ASSET_OUT}/${image}
        DEPENDS ${image_drawing}
        VERBATIM)
    list(APPEND story_outputs ${COINKEEP_ASSET_OUT}/${image})
endforeach()

file(GLOB story_chapters CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/story/chapters/*.txt)
set(story_scenarios)
foreach(chapter ${story_chapters})
    get_filename_component(base ${chapter} NAME_WE)
    foreach(locale ja zh-tw)
        list(APPEND story_scenarios ${COINKEEP_ASSET_OUT}/plist/${base}_${locale}.plist)
    endforeach()
endforeach()
add_custom_command(
    OUTPUT ${story_work}/scenarios.stamp
    BYPRODUCTS ${story_scenarios}
    COMMAND ${COINKEEP_PYTHON} ${story_tools}/make_scenarios.py ${CMAKE_CURRENT_SOURCE_DIR}/story/chapters
            ${COINKEEP_ASSET_OUT}
    COMMAND ${CMAKE_COMMAND} -E touch ${story_work}/scenarios.stamp
    DEPENDS ${story_chapters} ${story_tools}/make_scenarios.py
    COMMENT "Writing the scenario files"
    VERBATIM)

add_custom_target(coinkeep_story DEPENDS ${story_work}/drawn.stamp ${story_outputs} ${story_work}/scenarios.stamp)
add_dependencies(coinkeep_assets coinkeep_story)
