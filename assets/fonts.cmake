# The font file of the Japanese labels, the bitmap font of the header and the character maps of the
# castle screen, built from assets/manifest/fonts.tsv by tools/fonts/make_fonts.py.
set(font_manifest ${CMAKE_CURRENT_SOURCE_DIR}/manifest/fonts.tsv)
set(font_tool ${PROJECT_SOURCE_DIR}/tools/fonts/make_fonts.py)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${font_manifest})

# The Japanese label font is an open font installed from the distribution (fonts-ipaexfont-gothic),
# shipped unmodified with its licence; the distribution's copyright file carries that licence.
find_file(COINKEEP_JAPANESE_FONT ipaexg.ttf
    PATHS /usr/share/fonts/opentype/ipaexfont-gothic /usr/share/fonts/truetype/ipaexfont-gothic
    NO_DEFAULT_PATH)
set(COINKEEP_JAPANESE_FONT_LICENCE /usr/share/doc/fonts-ipaexfont-gothic/copyright CACHE FILEPATH
    "Debian copyright file that holds the licence of the Japanese label font")
if(NOT COINKEEP_JAPANESE_FONT OR NOT EXISTS ${COINKEEP_JAPANESE_FONT_LICENCE})
    message(FATAL_ERROR "The Japanese label font is missing: install fonts-ipaexfont-gothic")
endif()
# The bitmap fonts and character maps are drawn from Noto Sans CJK (fonts-noto-cjk), whose licence
# travels with them.
set(COINKEEP_DRAWING_FONT_LICENCE /usr/share/doc/fonts-noto-cjk/copyright CACHE FILEPATH
    "Debian copyright file that holds the licence of the font the bitmap fonts are drawn from")
if(NOT EXISTS ${COINKEEP_DRAWING_FONT_LICENCE})
    message(FATAL_ERROR "The font the bitmap fonts are drawn from is missing: install fonts-noto-cjk")
endif()

file(STRINGS ${font_manifest} font_lines REGEX "^[^#]" ENCODING UTF-8)
set(font_outputs)
foreach(font_line IN LISTS font_lines)
    string(REPLACE "\t" ";" font_fields "${font_line}")
    list(GET font_fields 0 font_name)
    list(GET font_fields 1 font_kind)
    set(font_out ${COINKEEP_ASSET_OUT}/${font_name})
    set(font_extra_args)
    set(font_extra_deps)
    if(font_kind STREQUAL "ttf")
        get_filename_component(font_dir ${font_name} DIRECTORY)
        get_filename_component(font_base ${font_name} NAME_WE)
        set(font_outs ${font_out} ${COINKEEP_ASSET_OUT}/${font_dir}/${font_base}_LICENSE.txt)
        set(font_extra_args
            --source-font ${COINKEEP_JAPANESE_FONT} --licence ${COINKEEP_JAPANESE_FONT_LICENCE})
        set(font_extra_deps ${COINKEEP_JAPANESE_FONT} ${COINKEEP_JAPANESE_FONT_LICENCE})
    elseif(font_kind STREQUAL "bitmap")
        get_filename_component(font_base ${font_name} NAME_WE)
        set(font_outs ${font_out} ${COINKEEP_ASSET_OUT}/${font_base}_0.png
            ${COINKEEP_ASSET_OUT}/${font_base}_LICENSE.txt)
        set(font_extra_args --licence ${COINKEEP_DRAWING_FONT_LICENCE})
        set(font_extra_deps ${COINKEEP_DRAWING_FONT_LICENCE})
    elseif(font_kind STREQUAL "charmap")
        get_filename_component(font_base ${font_name} NAME_WE)
        set(font_outs ${font_out} ${COINKEEP_ASSET_OUT}/${font_base}_LICENSE.txt)
        set(font_extra_args --licence ${COINKEEP_DRAWING_FONT_LICENCE})
        set(font_extra_deps ${COINKEEP_DRAWING_FONT_LICENCE})
    else()
        message(FATAL_ERROR "${font_manifest}: ${font_name} has the unknown kind '${font_kind}'")
    endif()
    add_custom_command(OUTPUT ${font_outs}
        COMMAND ${COINKEEP_PYTHON} ${font_tool} ${font_manifest} ${font_name} ${COINKEEP_ASSET_OUT}
                ${font_extra_args}
        DEPENDS ${font_tool} ${font_manifest} ${font_extra_deps}
        COMMENT "Making the font ${font_name}" VERBATIM)
    list(APPEND font_outputs ${font_outs})
endforeach()

add_custom_target(coinkeep_fonts DEPENDS ${font_outputs})
add_dependencies(coinkeep_assets coinkeep_fonts)
