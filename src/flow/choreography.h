// Small steps every scene script uses: the voice cue and attaching a game
// component by its type name (so a scene script need not include every effect).
#pragma once
#include <string>
#include <string_view>

#include "platform/audio/audio.h"
#include "platform/core/lookups.h"
#include "platform/core/script.h"
#include "platform/render/sprites.h"

namespace hh {

/// Plays the audio source of "random" + n, n drawn from 1 to 14.
void voiceCue(const Script& s);
/// Adds the game component named `typeName` to `obj`; null (and one error
/// line) when the object is missing or the type unknown.
Component* attach(const Script& s, GameObject* obj, std::string_view typeName);
/// Sets the colour of the object's toolkit sprite to white with `alpha`.
void setAlpha(const Script& s, std::string_view objectName, float alpha);
/// Plays the named object's audio source / particle system from the start.
void playSound(const Script& s, std::string_view objectName);
void playParticles(const Script& s, std::string_view objectName);
/// Switches the named object's press button on or off (one error line when
/// the object or its button is missing).
void setButtonEnabled(const Script& s, std::string_view objectName, bool on);

namespace lookup {
/// Lookup entries for the steps above: the sprite setAlpha fades, the sound
/// playSound starts, the particles playParticles plays, the press button
/// setButtonEnabled switches, and the fourteen voice cues.
constexpr Lookup sprite(std::string_view name) { return component<ToolkitSprite>(name); }
constexpr Lookup sprites(std::string_view prefix, int lo, int hi) { return components<ToolkitSprite>(prefix, lo, hi); }
constexpr Lookup sound(std::string_view name) { return component<AudioSource>(name); }
constexpr Lookup particles(std::string_view name) { return component<ParticleSystem>(name); }
constexpr Lookup button(std::string_view name) { return object(name).with("PressButton"); }
constexpr Lookup voiceCues() { return components<AudioSource>("random", 1, 14); }
}  // namespace lookup

}  // namespace hh
