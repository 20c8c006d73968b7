#include <emscripten.h>

#include "platform/backend/web/web_backend.h"

// Web Audio on the page side. Browsers let a context run only from a touch
// or click, so it is made on the first one. Looping sounds asked for before
// that (the music) wait and start then; one-shot sounds from before it are
// dropped rather than all heard at once on the first tap. A hidden page is
// silent. Each file is decoded once (a promise per file, null when it cannot be),
// a scene's own before it shows (during its load wait, see webAudioReady),
// before the first touch too: a context that only decodes needs none.
// With ?verbose each sound that starts is named in the console, and whether
// its buffer was there before it was asked for.

EM_JS(void, hh_audio_init, (const char* assets, int verbose), {
    if (Module.hhAudio) return;
    var A = Module.hhAudio = { ctx: null, failed: false, assets: UTF8ToString(assets), buffers: {}, voices: {},
                               waiting: {}, verbose: !!verbose };
    A.decoder = function() {
        if (A.ctx) return A.ctx;
        var O = window.OfflineAudioContext || window.webkitOfflineAudioContext;
        if (!A.offline && O) { try { A.offline = new O(2, 1, 44100); } catch (e) { } }
        return A.offline;
    };
    A.buffer = function(file) {
        if (A.buffers[file]) return A.buffers[file];
        var c = A.decoder();
        var p = new Promise(function(ok, fail) {
            if (!c) { fail(); return; }
            var bytes = FS.readFile(A.assets + '/' + file);
            c.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength), ok, fail);
        }).catch(function() { console.error('cannot load sound ' + file); return null; });
        p.then(function() { p.done = true; });
        A.buffers[file] = p;
        return p;
    };
    A.start = function(voice, file, loop, volume) {
        var c = A.ctx;
        var v = { src: null, stopped: false };
        A.voices[voice] = v;
        var early = !!(A.buffers[file] && A.buffers[file].done);
        A.buffer(file).then(function(buf) {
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
            if (A.verbose) console.log('sound ' + file + ' (' + c.state + '; ' + (early ? 'decoded before' : 'decoded now') + ')');
        });
    };
    Module.hhAudioUnlock = function() {
        if (!A.ctx && !A.failed) {
            var C = window.AudioContext || window.webkitAudioContext;
            try { A.ctx = C ? new C() : null; } catch (e) { A.ctx = null; }
            if (!A.ctx) { A.failed = true; console.error('no sound: this browser has no Web Audio'); return; }
            var w = A.waiting;
            A.waiting = {};
            Object.keys(w).forEach(function(k) { A.start(w[k].voice, w[k].file, true, w[k].volume); });
        }
        if (A.ctx && A.ctx.state !== 'running') A.ctx.resume().catch(function() {});
    };
    /* A hidden tab runs no frames; its music stops with it. */
    document.addEventListener('visibilitychange', function() {
        if (!A.ctx) return;
        if (document.hidden) A.ctx.suspend().catch(function() {});
        else A.ctx.resume().catch(function() {});
    });
});

EM_JS(void, hh_audio_play, (double voice, const char* file, int loop, float volume), {
    var A = Module.hhAudio;
    if (!A || A.failed) return;
    var name = UTF8ToString(file);
    if (!A.ctx || A.ctx.state !== 'running') {
        if (!loop) return;
        if (!A.ctx) { A.waiting[voice] = { voice: voice, file: name, volume: volume }; return; }
    }
    A.start(voice, name, loop, volume);
});

/* 1 once every file of the list (one a line) is decoded, or could not be; their decoding starts at the
   first ask. A wait longer than three seconds ends anyway: the scene shows, its sounds come late. */
EM_JS(int, hh_audio_ready, (const char* list), {
    var A = Module.hhAudio;
    if (!A || A.failed) return 1;
    var key = UTF8ToString(list), files = key ? key.split('\n') : [];
    if (A.asked !== key) { A.asked = key; A.since = performance.now(); }
    var all = true;
    files.forEach(function(f) { if (!A.buffer(f).done) all = false; });
    return all || performance.now() - A.since > 3000 ? 1 : 0;
});

EM_JS(void, hh_audio_stop, (double voice), {
    var A = Module.hhAudio;
    if (!A) return;
    delete A.waiting[voice];
    var v = A.voices[voice];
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

bool webAudioReady(const std::vector<std::string>& files) {
    std::string list;
    for (const std::string& f : files) list += (list.empty() ? "" : "\n") + f;
    return hh_audio_ready(list.c_str()) != 0;
}

std::unique_ptr<AudioDevice> makeWebAudio(const std::string& assetsDir, bool verbose) {
    hh_audio_init(assetsDir.c_str(), verbose);
    return std::make_unique<WebAudioDevice>();
}

}  // namespace hh
