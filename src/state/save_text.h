#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "state/data_manager.h"
#include "state/save_transfer.h"

// The save as a text to copy and paste, for moving it between machines that share no file (the
// desktop and a phone's browser): PREFIX, then the standard base64 (with padding) of exactly the bytes
// an exported save file holds. There is no checksum of its own: a text that is cut or changed either
// does not decode or does not pass the import's checks of the save it holds.
namespace save_text {

inline constexpr std::string_view PREFIX = "coinkeep-save:";
// The largest save the text may hold: the largest save file the game reads.
inline constexpr size_t MAX_SAVE_BYTES = DataManager::MAX_SAVE_FILE_BYTES;
// The longest text that is read: the prefix and the base64 of the largest save, with room for the
// line breaks and spaces a mail or a chat puts in.
inline constexpr size_t MAX_TEXT_BYTES = 2 * (PREFIX.size() + (MAX_SAVE_BYTES + 2) / 3 * 4);

// PREFIX and the base64 of `bytes`, on one line (no line break at the end).
std::string encode(std::string_view bytes);

// The bytes of a text made by encode. White space anywhere (a pasted text's line breaks and
// indentation) is ignored; anything else that is not the prefix and base64 is refused with a reason,
// and so is a text cut short and one holding more than MAX_SAVE_BYTES.
bool decode(std::string_view text, std::string& bytes, std::string& error);

// The text form of the save of `writablePath` (ending in "/"): the bytes save_transfer::exportSave
// writes, encoded. Fails when there is no readable save.
bool exportText(const std::string& writablePath, std::string& text, std::string& error);

// Decodes `text` and imports the save it holds exactly as save_transfer::importSave imports a file:
// the same checks, the same backup of the current save. Nothing changes on any failure.
bool importText(const std::string& writablePath, std::string_view text, int64_t now,
                save_transfer::Summary& summary, std::string& error);

}  // namespace save_text
