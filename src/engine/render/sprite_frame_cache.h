#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/render/sprite_frame.h"
#include "engine/render/texture_archive.h"

namespace engine::render {

// Sprite frames by picture name, filled sheet by sheet. A sheet is a frame list "<sheet>.plist"
// (texture name, size, and each frame's rectangle, trim offset and original size) and the texture
// archive it names, read through the file service and decoded with the archive key.
class SpriteFrameCache {
  public:
    static SpriteFrameCache& getInstance();
    // Installs `instance` (borrowed; it must outlive its use) in place of the built-in one; null goes
    // back to the built-in one.
    static void setInstance(SpriteFrameCache* instance);
    // Drops the installed and the built-in instance; the next getInstance makes a fresh one. For tests.
    static void resetInstance();

    // The key of the texture archives (empty: none); set before the first sheet is loaded.
    void setArchiveKey(const std::optional<ArchiveKey>& key) { _key = key; }
    bool hasArchiveKey() const { return _key.has_value(); }
    const std::optional<ArchiveKey>& getArchiveKey() const { return _key; }

    // Loads the sheet's frames; a sheet already loaded is not read again. A missing or unreadable
    // sheet, or a texture archive whose header is refused, is reported (a missing file) and adds
    // nothing; false then. The archive's pixels are decoded when one of its frames is first drawn;
    // pixels that fail then are reported the same way and draw as transparent.
    bool addSpriteFramesWithFile(const std::string& plistName);
    // Adds one frame under `name`, replacing any frame of that name.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // The frame named `name`; null (reported as a missing frame) when no loaded sheet has it.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    // The same without a report, for callers probing for an optional frame.
    SpriteFrame* findSpriteFrame(const std::string& name) const;
    // Forgets the frames of the sheet (frames still in use stay alive in their sprites).
    void removeSpriteFramesFromFile(const std::string& plistName);
    void removeSpriteFrames();
    bool isSheetLoaded(const std::string& plistName) const { return _sheets.count(plistName) != 0; }
    // Lets go of the decoded pixels of every sheet none of whose frames is held outside the cache
    // (no sprite shows it): they are decoded again when next drawn. Answers how many sheets.
    size_t releaseUnusedSheets();

  private:
    std::optional<ArchiveKey> _key;
    std::map<std::string, RefPtr<SpriteFrame>> _frames;
    std::map<std::string, std::vector<std::string>> _sheets;
    std::map<std::string, RefPtr<Texture>> _sheetTextures;
};

}  // namespace engine::render
