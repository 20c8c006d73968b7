// The one builder of what the engine's own panels show over the game: the
// rating popup, the parental gate, the ad banner and the full-screen ad (its
// "Ad" label and close button). It appends ordinary draw items, in world
// units of the frame's view, so every painter draws them like the scene's
// own items and all painters show the same thing.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ads/ads_sdk.h"
#include "platform/render/draw_list.h"

namespace hh {

/// Appends this frame's panels after `out` (the scene's sorted items), back
/// to front, for a `screen` pixels picture of `view`. Their texts hold until
/// the next call.
void appendOverlayItems(Engine& engine, const AdsScreen& ads, const View& view, Vec2 screen,
                        std::vector<DrawItem>& out);

/// Screen point (pixels, origin bottom left) of a button of these panels by
/// name, while its panel is open: "gate-1".."gate-9", "gate-close",
/// "gate-next" (the key to press next), "rating-star-1".."rating-star-5",
/// "rating-close". Scripts press them like scene objects.
std::optional<Vec2> overlayButton(const Engine& engine, std::string_view name, Vec2 screen);

/// The lines these panels show whatever is asked in them (the gate's title,
/// its keys' digits and its wait, the rating popup's question), each with
/// the height in pixels its letters are drawn at on `screen`; a prompt made
/// up at the moment is not among them.
std::vector<std::pair<std::string, float>> overlayFixedLines(const Engine& engine, Vec2 screen);

}  // namespace hh
