#pragma once
// The one include of the OpenGL API. The renderer keeps to the OpenGL ES 3.0 feature set,
// so it declares functions from the ES 3.0 header on every platform: on the desktop the
// same entry points are exported by libGL and serve a 3.3 core context; on phones and in
// browsers they are the native ES 3.0 / WebGL2 ones.

#include <GLES3/gl3.h>
