/*
 * Bundles the shared player state, audio and text instances for the field characters.
 */
#include "characters/field_services.h"

#include "services/audio_manager.h"
#include "services/translate_manager.h"
#include "state/data_manager.h"

FieldServices FieldServices::game() {
    return {DataManager::getInstance(), AudioManager::getInstance(), TranslateManager::getInstance()};
}
