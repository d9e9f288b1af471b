#pragma once
// A material as data: a look name for the renderer plus named colour and float properties
// ("_EmissionColor", "ColorCustom", "flash", ...). Renderers own an instance copied from
// the shared asset, so changing one ball's glow leaves the others alone.

#include <map>
#include <string>
#include <string_view>
#include <utility>

#include <glm/glm.hpp>

namespace eng {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
    static Color White() { return {1, 1, 1, 1}; }
    static Color Black() { return {0, 0, 0, 1}; }
    static Color Clear() { return {0, 0, 0, 0}; }
    glm::vec4 vec() const { return {r, g, b, a}; }
    static Color Lerp(const Color& a, const Color& b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                a.a + (b.a - a.a) * t};
    }
};

// How the backend combines a surface with what lies behind it.
enum class BlendMode { Opaque, Alpha, Additive };

class Material {
public:
    Material() = default;
    explicit Material(std::string name, BlendMode blend = BlendMode::Opaque)
        : name_(std::move(name)), blend_(blend) {}

    // The look: which shader the backend draws this material with ("Unlit", "Glow", ...).
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    BlendMode blend() const { return blend_; }
    void SetBlend(BlendMode blend) { blend_ = blend; }
    // Picture asset path of the main texture; empty: none.
    const std::string& texture() const { return texture_; }
    void SetTexture(std::string picturePath) { texture_ = std::move(picturePath); }
    // The main colour ("_Color").
    Color color() const { return GetColor("_Color"); }
    void SetColor(const Color& c) { SetColor("_Color", c); }

    bool HasProperty(std::string_view property) const {
        return colors_.find(property) != colors_.end() || floats_.find(property) != floats_.end();
    }
    bool HasColor(std::string_view property) const {
        return colors_.find(property) != colors_.end();
    }
    bool HasFloat(std::string_view property) const {
        return floats_.find(property) != floats_.end();
    }
    Color GetColor(std::string_view property) const {
        auto it = colors_.find(property);
        return it == colors_.end() ? Color::White() : it->second;
    }
    // A property already set is found without making a key (recolouring allocates nothing).
    void SetColor(std::string_view property, const Color& c) {
        if (auto it = colors_.find(property); it != colors_.end())
            it->second = c;
        else
            colors_.emplace(std::string(property), c);
    }
    float GetFloat(std::string_view property) const {
        auto it = floats_.find(property);
        return it == floats_.end() ? 0.0f : it->second;
    }
    void SetFloat(std::string_view property, float v) {
        if (auto it = floats_.find(property); it != floats_.end())
            it->second = v;
        else
            floats_.emplace(std::string(property), v);
    }

    const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }
    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }

private:
    std::string name_;
    BlendMode blend_ = BlendMode::Opaque;
    std::string texture_;
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, float, std::less<>> floats_;
};

}  // namespace eng
