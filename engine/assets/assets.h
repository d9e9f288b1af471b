#pragma once
// Packaged assets by path. Object templates and materials are registered by the game's
// content code; texts, sounds and pictures are files under the assets folder, found by
// path with their file ending left off ("Config/BallConfig" is Config/BallConfig.csv).
// A missing path loads as nothing. Asynchronous loads complete at the start of the next
// frame; their request's done flag is polled.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/render/picture.h"

namespace eng {

class GameObject;

enum class AssetKind { Template, Text, Material, AudioClip, Picture };

class Asset : public Object {
public:
    explicit Asset(std::string path) : path_(std::move(path)) {}
    const std::string& path() const { return path_; }
    virtual AssetKind kind() const = 0;

private:
    std::string path_;
};

class TextAsset final : public Asset {
public:
    TextAsset(std::string path, std::string text)
        : Asset(std::move(path)), text_(std::move(text)) {}
    AssetKind kind() const override { return AssetKind::Text; }
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// Builds one object tree: the root exists (named rootName(), under the caller's parent);
// the builder sets its local placement, components and children.
class Template final : public Asset {
public:
    using Builder = std::function<void(GameObject& root)>;
    Template(std::string path, std::string rootName, Builder builder)
        : Asset(std::move(path)), rootName_(std::move(rootName)), builder_(std::move(builder)) {}
    AssetKind kind() const override { return AssetKind::Template; }
    const std::string& rootName() const { return rootName_; }
    void Build(GameObject& root) const { builder_(root); }

private:
    std::string rootName_;
    Builder builder_;
};

class MaterialAsset final : public Asset {
public:
    MaterialAsset(std::string path, Material material)
        : Asset(std::move(path)), material_(std::move(material)) {}
    AssetKind kind() const override { return AssetKind::Material; }
    const Material& material() const { return material_; }

private:
    Material material_;
};

class AudioClip final : public Asset {
public:
    AudioClip(std::string path, AudioClipData data)
        : Asset(std::move(path)), data_(std::move(data)) {}
    AssetKind kind() const override { return AssetKind::AudioClip; }
    float length() const { return data_.duration(); }
    const AudioClipData& data() const { return data_; }

private:
    AudioClipData data_;
};

class PictureAsset final : public Asset {
public:
    // `file`: where the pixels can be decoded again once released (none: they are kept).
    PictureAsset(std::string path, Picture picture, std::string file = {})
        : Asset(std::move(path)), picture_(std::move(picture)), file_(std::move(file)) {}
    AssetKind kind() const override { return AssetKind::Picture; }
    // Its size, and its pixels unless they were released.
    const Picture& picture() const { return picture_; }
    // A texture holds the pixels now: they are freed when the file can give them again (the
    // size stays). The held pixels are only a copy of the file, hence const.
    void ReleasePixels() const;
    // The picture with its pixels: itself while they are held, else decoded again from the
    // file into `scratch` (with no pixels, logged once, when that fails).
    const Picture& WithPixels(Picture& scratch) const;

private:
    mutable Picture picture_;
    mutable std::string file_;
};

struct AssetRequest {
    bool isDone = false;
    Ref<Asset> asset;  // empty when the path holds nothing
};

class Assets {
public:
    explicit Assets(std::string rootDir);
    ~Assets();

    const std::string& rootDir() const { return rootDir_; }
    // The last path segment is the root object's name unless one is given.
    void RegisterTemplate(std::string path, Template::Builder builder, std::string rootName = {});
    void RegisterMaterial(std::string path, Material material);
    void RegisterText(std::string path, std::string text);
    void RegisterAudioClip(std::string path, AudioClipData data);
    // Forgets a loaded or registered asset; references to it read as destroyed.
    void Unload(std::string_view path);

    Asset* Load(std::string_view path);
    template <class T>
    T* Load(std::string_view path) {
        return dynamic_cast<T*>(Load(path));
    }
    std::shared_ptr<AssetRequest> LoadAsync(std::string_view path);
    void CompletePendingLoads();

private:
    std::unique_ptr<Asset> LoadFromDisk(const std::string& path) const;

    std::string rootDir_;
    std::map<std::string, std::unique_ptr<Asset>, std::less<>> cache_;

    // Loads asked for and not yet done. The lists keep their entries (and the entries their
    // path buffers) between frames, and a request nobody holds any more is handed out
    // again, so an asynchronous load of a path seen before allocates nothing.
    struct PendingLoad {
        std::string path;
        std::shared_ptr<AssetRequest> request;
    };
    std::vector<PendingLoad> pending_;
    size_t pendingCount_ = 0;
    std::vector<PendingLoad> completing_;
    std::vector<std::shared_ptr<AssetRequest>> requests_;  // every request handed out
};

// The running engine's assets.
class Resources {
public:
    static Asset* Load(std::string_view path);
    template <class T>
    static T* Load(std::string_view path) {
        return dynamic_cast<T*>(Load(path));
    }
    static std::shared_ptr<AssetRequest> LoadAsync(std::string_view path);
};

// Decoders (stb): PNG/JPEG pictures (sound: engine/assets/audio_stream.h).
bool DecodePictureFile(const std::string& file, Picture& out);

}  // namespace eng
