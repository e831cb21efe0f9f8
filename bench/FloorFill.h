// The floor's one opaque full-window fill: a 512 x 512 texture of opaque noise, linearly
// filtered, drawn as one quad over the 800 x 600 window. The floor program draws it each
// frame, and the benchmark draws it between race frames to set the race against it.
#pragma once

#include <GL/gl.h>

namespace floorfill {

// A new texture of opaque noise, so that the filtering has something to do; the caller
// deletes it.
GLuint MakeOpaqueTexture();

// The texture over the whole 800 x 600 window, in a projection of window pixels.
void DrawFill(GLuint texture);

} // namespace floorfill
