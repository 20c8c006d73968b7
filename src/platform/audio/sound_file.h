// What the engine needs to know of a sound file before any device plays it:
// its length, read from the header alone. Clips ship as Ogg Vorbis,
// which every browser and SDL_mixer decode; PCM WAV is still read.
#pragma once
#include <string>

namespace hh {

/// Length in seconds of an Ogg Vorbis or PCM WAV file; false with
/// the reason in `error` when the file is none of those or is cut short.
bool soundLength(const std::string& path, float& seconds, std::string& error);

}  // namespace hh
