#include <emscripten.h>

#include "platform/backend/web/web_backend.h"

// Web Audio on the page side. A context made before any touch stays
// suspended; the first touch or click resumes it. Looping sounds asked for
// before that are started anyway and sound once it resumes; one-shot sounds
// from before it are dropped rather than all heard at once on the first tap.
// Each file is decoded once (a promise per file, null when it cannot be).

EM_JS(void, hh_audio_init, (const char* assets), {
    if (Module.hhAudio) return;
    var A = Module.hhAudio = { ctx: null, failed: false, assets: UTF8ToString(assets), buffers: {}, voices: {} };
    A.context = function() {
        if (!A.ctx && !A.failed) {
            var C = window.AudioContext || window.webkitAudioContext;
            try { A.ctx = C ? new C() : null; } catch (e) { A.ctx = null; }
            if (!A.ctx) { A.failed = true; console.error('no sound: this browser has no Web Audio'); }
        }
        return A.ctx;
    };
    A.buffer = function(file) {
        if (A.buffers[file]) return A.buffers[file];
        var c = A.context();
        var p = new Promise(function(ok, fail) {
            var bytes = FS.readFile(A.assets + '/' + file);
            c.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength), ok, fail);
        }).catch(function() { console.error('cannot load sound ' + file); return null; });
        A.buffers[file] = p;
        return p;
    };
    Module.hhAudioUnlock = function() {
        var c = A.context();
        if (c && c.state !== 'running') c.resume().catch(function() {});
    };
});

EM_JS(void, hh_audio_play, (double voice, const char* file, int loop, float volume), {
    var A = Module.hhAudio;
    var c = A && A.context();
    if (!c) return;
    if (c.state !== 'running' && !loop) return;
    var name = UTF8ToString(file);
    var v = { src: null, stopped: false };
    A.voices[voice] = v;
    A.buffer(name).then(function(buf) {
        if (!buf || v.stopped) return;
        var s = c.createBufferSource();
        s.buffer = buf;
        s.loop = !!loop;
        var g = c.createGain();
        g.gain.value = Math.max(0, volume);
        s.connect(g);
        g.connect(c.destination);
        s.onended = function() { if (A.voices[voice] === v) delete A.voices[voice]; };
        v.src = s;
        s.start();
    });
});

EM_JS(void, hh_audio_stop, (double voice), {
    var A = Module.hhAudio;
    var v = A && A.voices[voice];
    if (!v) return;
    v.stopped = true;
    if (v.src) { try { v.src.stop(); } catch (e) { } }
    delete A.voices[voice];
});

namespace hh {

namespace {
class WebAudioDevice : public AudioDevice {
public:
    // Voice ids stay far below 2^53, so a JS number holds them exactly.
    void play(uint64_t voice, const AudioClip& clip, bool loop, float volume) override {
        hh_audio_play(static_cast<double>(voice), clip.file.c_str(), loop, volume);
    }
    void stop(uint64_t voice) override { hh_audio_stop(static_cast<double>(voice)); }
};
}  // namespace

std::unique_ptr<AudioDevice> makeWebAudio(const std::string& assetsDir) {
    hh_audio_init(assetsDir.c_str());
    return std::make_unique<WebAudioDevice>();
}

}  // namespace hh
