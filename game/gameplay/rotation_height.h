#pragma once
// A point of the field in the game's own coordinates: `rotation`, the angle around the centre
// in degrees (0 on +z, 90 on +x, 180 on -z, 270 on -x), and `height`, the distance from the
// centre. The field is the world plane y = 0 with the black hole at the origin.

namespace spinhole {

struct RotationHeight {
    float rotation = 0.0f;
    float height = 0.0f;
};

}  // namespace spinhole
