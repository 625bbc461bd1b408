#pragma once

class AudioManager;
class DataManager;
class TranslateManager;

// The game services a field character works with: the player state (its clock and random source
// among it), the music and effects, and the texts. The castle screen passes the process-wide
// instances; tests pass their own. The pointers are borrowed and must outlive the character.
struct FieldServices {
    DataManager* data = nullptr;
    AudioManager* audio = nullptr;
    TranslateManager* translate = nullptr;

    // The process-wide instances (created on first use).
    static FieldServices game();
};
