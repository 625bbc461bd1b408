# The text tables and name dictionaries of both languages, checked and copied from assets/text/plist
# into plist/ of the asset tree.
set(text_tool ${CMAKE_CURRENT_SOURCE_DIR}/text/validate_plist.py)
set(text_outputs)
foreach(name strings_ja strings_zh-tw name_ja name_zh-tw)
    if(name MATCHES "^strings_")
        set(kind table)
    else()
        set(kind names)
    endif()
    set(in ${CMAKE_CURRENT_SOURCE_DIR}/text/plist/${name}.plist)
    set(out ${COINKEEP_ASSET_OUT}/plist/${name}.plist)
    add_custom_command(OUTPUT ${out}
        COMMAND ${COINKEEP_PYTHON} ${text_tool} ${kind} ${in} ${out}
        DEPENDS ${text_tool} ${in}
        COMMENT "Checking the texts plist/${name}.plist" VERBATIM)
    list(APPEND text_outputs ${out})
endforeach()

add_custom_target(coinkeep_texts DEPENDS ${text_outputs})
add_dependencies(coinkeep_assets coinkeep_texts)
