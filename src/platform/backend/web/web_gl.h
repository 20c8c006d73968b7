// The browser's WebGL 2 painter: the frame's items in one batched pass (see
// web_gl.cpp). Positions are canvas pixels, origin top left.
#pragma once
#include <string>

#include "platform/core/math.h"

namespace hh::webgl {

struct Quad {
    float cx = 0, cy = 0, w = 0, h = 0;
    float rotation = 0;  ///< degrees, counter-clockwise
    bool flipX = false, flipY = false;
};

enum class Fit { stretch = 0, tiled = 1, sliced = 2 };

/// Takes a WebGL 2 context on the canvas; false where the browser has none
/// (the canvas is then still free for Canvas 2D).
bool init(const std::string& selector, const std::string& assets);
void begin(Color background);
/// Draws what is batched.
void end();
/// 1 drawn, 0 its collection is still loading, -1 no such image.
int image(const std::string& path, Quad q, Color tint, Fit fit, Vec2 tile, float offset);
void rect(Quad q, Color c);
/// One line centred on (cx, cy), `px` pixels high.
void text(const std::string& line, float cx, float cy, float px, Color c);

}  // namespace hh::webgl
