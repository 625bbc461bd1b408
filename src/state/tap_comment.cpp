/*
 * Picks the answer to a castle tap: a random row of a fixed table joins a portrait, a text key and
 * a voice clip, and the text is looked up at that moment in the current language.
 */
#include "state/tap_comment.h"

#include "state/data_manager.h"

namespace {

struct CommentEntry {
    const char* faceNo;
    const char* textKey;
    const char* voice;
};

const CommentEntry COMMENTS[] = {
    {"05", "tap1", "king_01_1.mp3"},    {"06", "tap2", "king_02_2.mp3"},
    {"02", "tap3", "king_03_2.mp3"},    {"07", "tap4", "king_04_3.mp3"},
    {"02", "tap5", "king_05_2.mp3"},    {"01", "tap6", "king_06_1.mp3"},
    {"03", "tap7", "king_07_2.mp3"},    {"09", "tap8", "yuusha_01_1.mp3"},
    {"08", "tap9", "yuusha_02_3.mp3"},  {"09", "tap10", "yuusha_03_2.mp3"},
    {"10", "tap11", "yuusha_04_3.mp3"}, {"11", "tap12", "princess01_6.mp3"},
    {"12", "tap13", "princess02.mp3"},  {"11", "tap14", "princess03.mp3"},
    {"13", "tap15", "princess04.mp3"},
};

}  // namespace

TapComment DataManager::getComment() const {
    // The modulus follows the table's size, so added rows join the draw without another change.
    const CommentEntry& entry = COMMENTS[_random->next() % std::size(COMMENTS)];
    return TapComment{entry.faceNo, text(entry.textKey), entry.voice};
}
