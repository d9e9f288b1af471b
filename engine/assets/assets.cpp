/*
 * Serves assets from one cache keyed by path. Registration puts built assets straight into it,
 * while a path not found there is read from the root folder and cached if that succeeds.
 * Asynchronous loads are only queued: CompletePendingLoads later runs each one through the same
 * Load, so their disk work happens inside that call. The cache owns the assets, and callers get
 * raw pointers that end with an Unload or a new registration of the path.
 */
#include "engine/assets/assets.h"

#include <utility>

#include "engine/assets/audio_stream.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"

namespace eng {
namespace {

// "Balls/Red" gives "Red"; a path ending in a slash gives an empty name.
std::string LastSegment(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void PictureAsset::ReleasePixels() const {
    // Swapping with an empty temporary gives the memory back, where clear() would keep the
    // capacity.
    if (!file_.empty()) std::vector<uint8_t>().swap(picture_.rgba);
}

// The result may refer to `scratch`, so it lasts no longer than that does. A file whose size no
// longer matches the kept one counts as a failed decode.
const Picture& PictureAsset::WithPixels(Picture& scratch) const {
    if (!picture_.rgba.empty() || file_.empty()) return picture_;
    if (DecodePictureFile(file_, scratch) && scratch.width == picture_.width &&
        scratch.height == picture_.height)
        return scratch;
    Log::Warning("could not decode picture " + file_ + " again; it is drawn blank");
    file_.clear();  // not tried again
    scratch = Picture{};
    return scratch;
}

Assets::Assets(std::string rootDir) : rootDir_(std::move(rootDir)) {}
Assets::~Assets() = default;

void Assets::RegisterTemplate(std::string path, Template::Builder builder, std::string rootName) {
    // Must come before `path` is moved into the cache key below.
    if (rootName.empty()) rootName = LastSegment(path);
    auto asset = std::make_unique<Template>(path, std::move(rootName), std::move(builder));
    cache_[std::move(path)] = std::move(asset);
}

void Assets::RegisterMaterial(std::string path, Material material) {
    auto asset = std::make_unique<MaterialAsset>(path, std::move(material));
    cache_[std::move(path)] = std::move(asset);
}

void Assets::RegisterText(std::string path, std::string text) {
    auto asset = std::make_unique<TextAsset>(path, std::move(text));
    cache_[std::move(path)] = std::move(asset);
}

void Assets::RegisterAudioClip(std::string path, AudioClipData data) {
    auto asset = std::make_unique<AudioClip>(path, std::move(data));
    cache_[std::move(path)] = std::move(asset);
}

void Assets::Unload(std::string_view path) {
    auto it = cache_.find(path);
    if (it != cache_.end()) cache_.erase(it);
}

std::unique_ptr<Asset> Assets::LoadFromDisk(const std::string& path) const {
    // Refuses ".." anywhere in the path, even inside a name such as "a..b".
    if (rootDir_.empty() || path.empty() || path.find("..") != std::string::npos) return nullptr;
    const std::string base = rootDir_ + "/" + path;
    // The order decides between files sharing a path: text, then sound, then picture. A text that
    // can't be read falls through to the next ending, but a sound or picture that fails to decode
    // ends the search, so a broken .png hides a good .jpg.
    for (const char* ext : {".csv", ".txt", ".json"}) {
        if (auto text = ReadTextFile(base + ext, file_caps::kTable))
            return std::make_unique<TextAsset>(path, std::move(*text));
    }
    if (FileExists(base + ".ogg")) {
        AudioClipData data;
        if (OpenAudioFile(base + ".ogg", data))
            return std::make_unique<AudioClip>(path, std::move(data));
        Log::Warning("could not decode sound " + base + ".ogg");
        return nullptr;
    }
    for (const char* ext : {".png", ".jpg"}) {
        if (!FileExists(base + ext)) continue;
        Picture picture;
        if (DecodePictureFile(base + ext, picture))
            return std::make_unique<PictureAsset>(path, std::move(picture), base + ext);
        Log::Warning("could not decode picture " + base + ext);
        return nullptr;
    }
    return nullptr;
}

Asset* Assets::Load(std::string_view path) {
    if (auto it = cache_.find(path); it != cache_.end()) return it->second.get();
    std::string key(path);
    auto asset = LoadFromDisk(key);
    // Misses are not cached, so asking again searches the disk again.
    if (!asset) return nullptr;
    Asset* raw = asset.get();
    cache_[key] = std::move(asset);
    return raw;
}

std::shared_ptr<AssetRequest> Assets::LoadAsync(std::string_view path) {
    std::shared_ptr<AssetRequest> request;
    // A queued request is also held by its PendingLoad, so it can't be reused before it completes,
    // even if its caller dropped it.
    for (const auto& held : requests_)
        if (held.use_count() == 1) {  // only this list still holds it: free to reuse
            request = held;
            *request = AssetRequest{};
            break;
        }
    if (!request) request = requests_.emplace_back(std::make_shared<AssetRequest>());
    // Entries from pendingCount_ on are spare ones from earlier frames; the list grows only when
    // none is left.
    if (pendingCount_ == pending_.size()) pending_.emplace_back();
    PendingLoad& load = pending_[pendingCount_++];
    load.path.assign(path);
    load.request = request;
    return request;
}

void Assets::CompletePendingLoads() {
    if (pendingCount_ == 0) return;
    // Loads asked for while these complete wait for the next call.
    std::swap(pending_, completing_);
    const size_t count = std::exchange(pendingCount_, 0);
    for (size_t i = 0; i < count; ++i) {
        PendingLoad& load = completing_[i];
        load.request->asset = Load(load.path);
        // Set even when nothing was found, so pollers finish and then check the asset.
        load.request->isDone = true;
        // Drops the queue's hold, without which the use count would not fall back to 1 for reuse.
        load.request.reset();
    }
}

Asset* Resources::Load(std::string_view path) {
    return Engine::Get().assets().Load(path);
}
std::shared_ptr<AssetRequest> Resources::LoadAsync(std::string_view path) {
    return Engine::Get().assets().LoadAsync(path);
}

}  // namespace eng
