/*
 * Loads sprite sheets, each a property list naming a texture archive and its frame rectangles, and
 * hands out the frames by name. Loading checks the list, the archive's header and each rectangle,
 * but leaves the pixels to a callback that runs when they are needed. Three maps must stay in
 * step: frames by name, and the frame names and the texture of each sheet. Reference counts then
 * tell which sheets nobody outside the cache uses, so that their pixels can be dropped. A key must
 * be set before a sheet is loaded.
 */
#include "engine/render/sprite_frame_cache.h"

#include <algorithm>
#include "engine/base/service.h"

#include "engine/base/log.h"
#include "engine/base/missing_assets.h"
#include "engine/platform/file_service.h"
#include "engine/platform/plist.h"

namespace engine::render {

namespace {

using platform::PlistValue;

// Only integers and reals count: a missing key, or a number written as a string, gives `fallback`.
float number(const PlistValue& dict, const char* key, float fallback) {
    const PlistValue* v = dict.find(key);
    return v && (v->isInteger() || v->isReal()) ? static_cast<float>(v->asReal()) : fallback;
}

// A broken file is reported as a missing asset as well as logged, so it turns up beside files that
// were not found.
void sheetError(const std::string& plistName, const std::string& message) {
    log::write(log::Level::Error, "render", plistName + ": " + message);
    reportMissingAsset("file", plistName);
}

}  // namespace

namespace {
// Built on the first call, so it can be used whatever order static objects are initialised in.
engine::ServiceSlot<SpriteFrameCache>& slot() {
    static engine::ServiceSlot<SpriteFrameCache> slot([] { return std::make_unique<SpriteFrameCache>(); });
    return slot;
}
}  // namespace

SpriteFrameCache& SpriteFrameCache::getInstance() {
    return slot().get();
}

void SpriteFrameCache::setInstance(SpriteFrameCache* instance) {
    slot().install(instance);
}

void SpriteFrameCache::resetInstance() {
    slot().reset();
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistName) {
    if (isSheetLoaded(plistName)) {
        return true;
    }
    auto& files = platform::FileService::getInstance();
    std::string plistPath = files.fullPathForFilename(plistName);
    if (plistPath.empty()) {
        reportMissingAsset("file", plistName);
        return false;
    }
    PlistValue root;
    std::string error;
    if (!platform::parsePlist(files.getStringFromFile(plistPath), root, error)) {
        sheetError(plistName, error);
        return false;
    }
    const PlistValue* textureName = root.find("texture");
    const PlistValue* frames = root.find("frames");
    if (!textureName || !textureName->isString() || !frames || !frames->isDict()) {
        sheetError(plistName, "frame list needs a \"texture\" name and a \"frames\" dictionary");
        return false;
    }
    if (!_key) {
        sheetError(plistName, "no archive key was set before loading the sheet");
        return false;
    }
    size_t slash = plistName.find_last_of('/');
    // The texture is looked for beside the list: "ui/menu.plist" naming "menu.bin" gives
    // "ui/menu.bin", and a list name without a slash gives the bare texture name.
    std::string archiveName = (slash == std::string::npos ? std::string() : plistName.substr(0, slash + 1)) +
                              textureName->asString();
    std::string archivePath = files.fullPathForFilename(archiveName);
    if (archivePath.empty()) {
        reportMissingAsset("file", archiveName);
        return false;
    }
    // Only the header is checked now: the pixels are decrypted and unpacked when a frame of the sheet
    // is first drawn, so that the sheets no screen has drawn yet cost neither time nor memory.
    int width = 0;
    int height = 0;
    if (!readTextureArchiveSize(files.getDataFromFile(archivePath), *_key, width, height, error)) {
        sheetError(archiveName, error);
        return false;
    }
    // The callback runs after this function has returned, so it holds its own copies of the path,
    // name and key; a key set later does not affect sheets already loaded. It reads the archive
    // again instead of keeping its bytes.
    RefPtr<Texture> texture =
        Texture::createDeferred(width, height, [archivePath, archiveName, key = *_key](RgbaImage& out) {
            std::string decodeError;
            if (!decodeTextureArchive(platform::FileService::getInstance().getDataFromFile(archivePath), key,
                                      out, decodeError)) {
                sheetError(archiveName, decodeError);
                return false;
            }
            return true;
        });
    // Frames are gathered here first, so that one bad rectangle rejects the sheet before the
    // cache's maps have changed.
    std::vector<std::pair<std::string, RefPtr<SpriteFrame>>> loaded;
    for (const auto& [name, value] : frames->asDict()) {
        // The -1 fallback makes a missing or non-numeric field fail the check below. In a texture
        // 256 wide, x 200 with w 56 ends at 256 and passes; w 57 does not.
        Rect rect(number(value, "x", -1), number(value, "y", -1), number(value, "w", -1),
                  number(value, "h", -1));
        if (rect.origin.x < 0 || rect.origin.y < 0 || rect.size.width <= 0 || rect.size.height <= 0 ||
            rect.getMaxX() > texture->getPixelsWide() || rect.getMaxY() > texture->getPixelsHigh()) {
            sheetError(plistName, "frame \"" + name + "\" lies outside its texture");
            return false;
        }
        Vec2 offset(number(value, "offsetX", 0), number(value, "offsetY", 0));
        // Without a source size the frame counts as untrimmed.
        Size original(number(value, "sourceW", rect.size.width), number(value, "sourceH", rect.size.height));
        loaded.emplace_back(name, SpriteFrame::create(texture.get(), rect, offset, original));
    }
    std::vector<std::string>& names = _sheets[plistName];
    for (auto& [name, frame] : loaded) {
        // The last sheet loaded wins a shared name, while the earlier sheet still lists it;
        // releasing and removing both allow for that.
        _frames[name] = frame;
        names.push_back(name);
    }
    _sheetTextures[plistName] = texture;
    return true;
}

// For a sheet of three cached frames `holders` comes to 4. A texture count of 5 means someone else
// holds the texture, and the pixels stay. Someone holding a frame raises that frame's count, not
// the texture's, hence the separate `framesHeld` test.
size_t SpriteFrameCache::releaseUnusedSheets() {
    size_t released = 0;
    for (const auto& [plistName, texture] : _sheetTextures) {
        if (!texture->hasPixels()) {
            continue;
        }
        // In use unless the only holders of the texture are this list and the sheet's frames in the
        // cache, each of them held by the cache alone.
        unsigned holders = 1;
        bool framesHeld = false;
        for (const std::string& name : _sheets[plistName]) {
            auto found = _frames.find(name);
            // A name taken over by another sheet leads to a different texture and must not be
            // counted for this one.
            if (found != _frames.end() && found->second->getTexture() == texture.get()) {
                ++holders;
                framesHeld = framesHeld || found->second->getReferenceCount() > 1;
            }
        }
        if (!framesHeld && texture->getReferenceCount() == holders && texture->releasePixels()) {
            ++released;
        }
    }
    return released;
}

// A frame added here joins no sheet's list, so removing a sheet leaves it alone unless that sheet
// lists the same name.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame) {
        _frames[name] = frame;
    }
}

// A miss is silent here, unlike in getSpriteFrameByName. The pointer is borrowed: retain the frame
// to keep it past its removal from the cache.
SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) const {
    auto found = _frames.find(name);
    return found == _frames.end() ? nullptr : found->second.get();
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    SpriteFrame* frame = findSpriteFrame(name);
    if (!frame) {
        reportMissingAsset("frame", name);
    }
    return frame;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plistName) {
    auto sheet = _sheets.find(plistName);
    if (sheet == _sheets.end()) {
        return;
    }
    for (const std::string& name : sheet->second) {
        auto found = _frames.find(name);
        // A later sheet may have replaced the frame of this name; that one stays.
        if (found != _frames.end()) {
            bool fromOtherSheet = false;
            for (const auto& [otherName, otherNames] : _sheets) {
                if (otherName != plistName &&
                    std::find(otherNames.begin(), otherNames.end(), name) != otherNames.end()) {
                    fromOtherSheet = true;
                    break;
                }
            }
            if (!fromOtherSheet) {
                _frames.erase(found);
            }
        }
    }
    // Erased only now because the loop above walks the name list stored in this entry.
    _sheets.erase(sheet);
    _sheetTextures.erase(plistName);
}

void SpriteFrameCache::removeSpriteFrames() {
    _frames.clear();
    _sheets.clear();
    _sheetTextures.clear();
}

}  // namespace engine::render
