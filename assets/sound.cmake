# Music loops, effects and the spoken tap comments, one MP3 each at the top of the asset tree under the
# name the game plays. The list is assets/manifest/sounds.tsv; music and effects are rendered from their
# recipes in assets/sound/recipes, voices spoken from assets/sound/voices.tsv.
set(sound_dir ${CMAKE_CURRENT_SOURCE_DIR}/sound)
set(sound_manifest ${CMAKE_CURRENT_SOURCE_DIR}/manifest/sounds.tsv)
set(sound_synth ${PROJECT_SOURCE_DIR}/tools/sounds/synth.py)
set(sound_voice ${PROJECT_SOURCE_DIR}/tools/sounds/voice.py)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${sound_manifest})

file(STRINGS ${sound_manifest} sound_lines REGEX "^[^#]" ENCODING UTF-8)
set(sound_outputs)
foreach(sound_line IN LISTS sound_lines)
    string(REPLACE "\t" ";" sound_fields "${sound_line}")
    list(GET sound_fields 0 sound_name)
    list(GET sound_fields 1 sound_kind)
    list(GET sound_fields 2 sound_source)
    set(sound_out ${COINKEEP_ASSET_OUT}/${sound_name})
    if(sound_kind STREQUAL "voice")
        add_custom_command(OUTPUT ${sound_out}
            COMMAND ${COINKEEP_PYTHON} ${sound_voice} ${sound_dir}/${sound_source} ${sound_name} ${sound_out}
            DEPENDS ${sound_voice} ${sound_dir}/${sound_source}
            COMMENT "Speaking ${sound_name}" VERBATIM)
    elseif(sound_kind STREQUAL "music" OR sound_kind STREQUAL "effect")
        add_custom_command(OUTPUT ${sound_out}
            COMMAND ${COINKEEP_PYTHON} ${sound_synth} ${sound_dir}/${sound_source} ${sound_out}
            DEPENDS ${sound_synth} ${sound_dir}/${sound_source}
            COMMENT "Synthesising ${sound_name}" VERBATIM)
    else()
        message(FATAL_ERROR "${sound_manifest}: ${sound_name} has the unknown kind '${sound_kind}'")
    endif()
    list(APPEND sound_outputs ${sound_out})
endforeach()

add_custom_target(coinkeep_sounds DEPENDS ${sound_outputs})
add_dependencies(coinkeep_assets coinkeep_sounds)
