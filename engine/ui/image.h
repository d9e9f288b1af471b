#pragma once
// A picture (or a plain rectangle when it has none) tinted by the colour. With
// preserveAspect the picture keeps its proportions, centred inside the rectangle. A
// Filled image shows only `fillAmount` of itself (a bar or a radial timer).

#include <string_view>

#include "engine/assets/assets.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect.h"

namespace eng {

enum class ImageType { Simple, Filled };
// Horizontal fills from the left (origin 0) or right (1); Vertical from the bottom (0) or
// top (1); Radial360 clockwise from the top.
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
public:
    Ref<PictureAsset> sprite;  // empty: a plain rectangle of `color`
    bool preserveAspect = false;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1.0f;  // 0..1, Filled only
    // A plain (pictureless, Simple) image with a corner radius (canvas units) is drawn as a
    // rounded rectangle; `shade` (0..1) lights its top and darkens its bottom, and
    // `dropShadow` puts a soft dark copy under it. A pressed button's rounded image is drawn
    // sunk: lower, without its shadow, shaded the other way.
    float cornerRadius = 0.0f;
    float shade = 0.0f;
    bool dropShadow = false;

    void SetPicture(PictureAsset* picture) { sprite = picture; }
    // Loads the picture at `path` through the engine's assets; a missing picture logs a
    // warning and leaves the image without one. Returns whether a picture was found.
    bool SetPicturePath(std::string_view path);
    // The decoded pixels, or null when the image has no (live) picture.
    const Picture* picture() const;

    // Where the picture is drawn inside `rect` (same units): `rect` itself unless the
    // aspect is preserved, then the largest centred rectangle of the picture's shape.
    Rect DrawRect(const Rect& rect) const;
};

}  // namespace eng
