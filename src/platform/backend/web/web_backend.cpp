#include "platform/backend/web/web_backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/ads/ads_sdk.h"
#include "platform/backend/web/web_gl.h"
#include "platform/core/engine.h"
#include "platform/overlay/overlay_items.h"

// The Canvas 2D fallback, for browsers without WebGL 2 (web_gl.cpp draws
// everywhere else). Canvas 2D has no colour modulation, so a tint reaches
// images only as its alpha; fill rectangles take the whole colour.
// Images come from the virtual file system, decoded once and kept by path.
// (No line comments inside EM_JS: its body becomes one line.)

EM_JS(int, hh_canvas_init, (const char* selector, const char* assets), {
    var c = document.querySelector(UTF8ToString(selector));
    var H = Module.hhDraw = { canvas: c, ctx: c ? c.getContext('2d') : null, images: {},
                              assets: UTF8ToString(assets), font: 'sans-serif' };
    if (!H.ctx) return 0;
    try {
        var bytes = FS.readFile(H.assets + '/fonts/DejaVuSans-Bold.ttf');
        var face = new FontFace('HammerHouse', bytes);
        face.load().then(function(f) { document.fonts.add(f); H.font = 'HammerHouse, sans-serif'; },
                         function() {});
    } catch (e) { }
    return 1;
});

EM_JS(void, hh_canvas_begin, (float r, float g, float b), {
    var H = Module.hhDraw;
    if (!H || !H.ctx) return;
    var x = H.ctx;
    x.setTransform(1, 0, 0, 1, 0, 0);
    x.globalAlpha = 1;
    x.fillStyle = 'rgb(' + Math.round(r * 255) + ',' + Math.round(g * 255) + ',' + Math.round(b * 255) + ')';
    x.fillRect(0, 0, H.canvas.width, H.canvas.height);
    H.waiting = 0;
});

/* For the browser tests (quoted: names the minifier keeps): images still loading in the last frame. */
EM_JS(void, hh_canvas_end, (), {
    var H = Module.hhDraw;
    if (H) Module['hhDrawStats'] = { 'waiting': H.waiting };
});

/* 1 drawn, 0 still loading, -1 missing (the caller fills its colour). */
EM_JS(int, hh_canvas_image, (const char* path, float cx, float cy, float w, float h, float rot, int flipX,
                             int flipY, float alpha, float scroll, float tileW, float tileH, int tint), {
    var H = Module.hhDraw;
    if (!H || !H.ctx) return -1;
    var key = UTF8ToString(path);
    var e = H.images[key];
    if (!e) {
        e = H.images[key] = { img: null, state: 0 };
        try {
            var data = FS.readFile(H.assets + '/' + key);
            var url = URL.createObjectURL(new Blob([data], { type: 'image/png' }));
            var img = new Image();
            img.onload = function() { e.img = img; e.state = 1; URL.revokeObjectURL(url); };
            img.onerror = function() { e.state = -1; URL.revokeObjectURL(url); console.error('cannot decode image ' + key); };
            img.src = url;
        } catch (err) {
            if (Module.hhMorePending) { delete H.images[key]; H.waiting++; return 0; }
            e.state = -1; console.error('no image ' + key);
        }
    }
    if (e.state === 0) H.waiting++;
    if (e.state !== 1) return e.state;
    /* A tinted sprite (a pot's paint): the image multiplied by its colour, its own alpha kept; made once. */
    var img = e.img;
    if (tint !== 0xffffff) {
        var t = (e.tints = e.tints || {})[tint];
        if (!t) {
            t = e.tints[tint] = document.createElement('canvas');
            t.width = img.width; t.height = img.height;
            var c = t.getContext('2d');
            c.drawImage(img, 0, 0);
            c.globalCompositeOperation = 'multiply';
            c.fillStyle = '#' + (0x1000000 + tint).toString(16).slice(1);
            c.fillRect(0, 0, t.width, t.height);
            c.globalCompositeOperation = 'destination-in';
            c.drawImage(img, 0, 0);
        }
        img = t;
    }
    var x = H.ctx;
    x.save();
    x.globalAlpha = Math.max(0, Math.min(1, alpha));
    x.translate(cx, cy);
    if (rot) x.rotate(-rot * Math.PI / 180);
    if (flipX || flipY) x.scale(flipX ? -1 : 1, flipY ? -1 : 1);
    if (tileW >= 1 && tileH >= 1) {
        var o = scroll - Math.floor(scroll);
        x.beginPath();
        x.rect(-w / 2, -h / 2, w, h);
        x.clip();
        var left = Math.max(-w / 2, -cx), right = Math.min(w / 2, H.canvas.width - cx);
        var top = Math.max(-h / 2, -cy), bottom = Math.min(h / 2, H.canvas.height - cy);
        var x0 = -w / 2 - o * tileW;
        var fx = x0 + Math.floor((left - x0) / tileW) * tileW;
        var fy = -h / 2 + Math.floor((top + h / 2) / tileH) * tileH;
        var ox = cx - Math.round(cx), oy = cy - Math.round(cy);
        for (var j = 0; fy + j * tileH < bottom; ++j)
            for (var i = 0; fx + i * tileW < right; ++i) {
                var x0 = Math.round(fx + i * tileW + ox) - ox, x1 = Math.round(fx + (i + 1) * tileW + ox) - ox;
                var y0 = Math.round(fy + j * tileH + oy) - oy, y1 = Math.round(fy + (j + 1) * tileH + oy) - oy;
                x.drawImage(img, x0, y0, x1 - x0, y1 - y0);
            }
    } else {
        x.drawImage(img, -w / 2, -h / 2, w, h);
    }
    x.restore();
    return 1;
});

EM_JS(void, hh_canvas_rect, (float cx, float cy, float w, float h, float rot, float r, float g, float b, float a), {
    var H = Module.hhDraw;
    if (!H || !H.ctx) return;
    var x = H.ctx;
    x.save();
    x.globalAlpha = Math.max(0, Math.min(1, a));
    x.fillStyle = 'rgb(' + Math.round(r * 255) + ',' + Math.round(g * 255) + ',' + Math.round(b * 255) + ')';
    x.translate(cx, cy);
    if (rot) x.rotate(-rot * Math.PI / 180);
    x.fillRect(-w / 2, -h / 2, w, h);
    x.restore();
});

EM_JS(void, hh_canvas_text, (const char* text, float cx, float cy, float px, float r, float g, float b, float a), {
    var H = Module.hhDraw;
    if (!H || !H.ctx) return;
    var x = H.ctx;
    x.save();
    x.globalAlpha = Math.max(0, Math.min(1, a));
    x.fillStyle = 'rgb(' + Math.round(r * 255) + ',' + Math.round(g * 255) + ',' + Math.round(b * 255) + ')';
    x.font = 'bold ' + Math.max(6, Math.round(px)) + 'px ' + H.font;
    x.textAlign = 'center';
    x.textBaseline = 'middle';
    x.fillText(UTF8ToString(text), cx, cy);
    x.restore();
});

/* True while the page covers the game (loading, or the picture asking to turn the device).
   Quoted: the page's name, which the minifier must not change. */
EM_JS(int, hh_page_hidden, (), {
    return Module['hhHidden'] && Module['hhHidden']() ? 1 : 0;
});

/* Sound may start only inside a touch or click: resume on each until it runs. */
EM_JS(void, hh_page_unlock_audio, (), {
    if (Module.hhAudioUnlock) Module.hhAudioUnlock();
});

namespace hh {

namespace {

WebBackend* listening = nullptr;  // the backend the page's events reach

std::function<void()>& loopBody() {
    static std::function<void()> body;
    return body;
}

void loopTrampoline() {
    if (loopBody()) loopBody()();
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    auto* b = static_cast<WebBackend*>(user);
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART || type == EMSCRIPTEN_EVENT_TOUCHEND) hh_page_unlock_audio();
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        Vec2 at{static_cast<float>(t.targetX), static_cast<float>(t.targetY)};
        switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART: b->pointer(b->fingers().begin(t.identifier), PointerPhase::began, at); break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE: {
                int id = b->fingers().find(t.identifier);
                if (id >= 0) b->pointer(id, PointerPhase::moved, at);
                break;
            }
            case EMSCRIPTEN_EVENT_TOUCHEND:
            case EMSCRIPTEN_EVENT_TOUCHCANCEL: {
                int id = b->fingers().end(t.identifier);
                if (id >= 0)
                    b->pointer(id, type == EMSCRIPTEN_EVENT_TOUCHEND ? PointerPhase::ended : PointerPhase::cancelled, at);
                break;
            }
            default: break;
        }
    }
    return EM_TRUE;  // no emulated mouse events, no scrolling or zooming
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    auto* b = static_cast<WebBackend*>(user);
    Vec2 at{static_cast<float>(e->targetX), static_cast<float>(e->targetY)};
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            if (e->button != 0) return EM_FALSE;
            hh_page_unlock_audio();
            b->pointer(0, PointerPhase::began, at);
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (e->button != 0) return EM_FALSE;
            hh_page_unlock_audio();
            b->pointer(0, PointerPhase::ended, at);
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEMOVE: b->pointer(0, PointerPhase::moved, at); return EM_TRUE;
        default: return EM_FALSE;
    }
}

EM_BOOL onKey(int, const EmscriptenKeyboardEvent* e, void* user) {
    if (std::strcmp(e->key, "Escape") != 0) return EM_FALSE;  // leave the browser's own keys alone
    if (!e->repeat) static_cast<WebBackend*>(user)->back();
    return EM_TRUE;
}

float byteless(float v) { return std::clamp(v, 0.f, 1.f); }

}  // namespace

WebBackend::WebBackend(std::string canvasSelector, std::string assetsDir, Log& log, bool webgl)
    : selector_(std::move(canvasSelector)), assets_(std::move(assetsDir)), log_(log) {
    // WebGL 2 where the browser has it; Canvas 2D only as the fallback.
    if (webgl && webgl::init(selector_, assets_))
        painter_ = Painter::webgl;
    else if (hh_canvas_init(selector_.c_str(), assets_.c_str()))
        painter_ = Painter::canvas;
    if (painter_ == Painter::canvas) log_.info("drawing with Canvas 2D: this browser has no WebGL 2");
    if (painter_ == Painter::none) log_.error("nothing can be drawn: the page has neither WebGL 2 nor a 2D canvas");
    listen(true);
    fitCanvas();
}

WebBackend::~WebBackend() { listen(false); }

// The page's input reaches this backend while it lives, and never after.
void WebBackend::listen(bool on) {
    listening = on ? this : nullptr;
    const char* s = selector_.c_str();
    void* me = on ? this : nullptr;
    auto touch = on ? onTouch : nullptr;
    auto mouse = on ? onMouse : nullptr;
    emscripten_set_touchstart_callback(s, me, EM_TRUE, touch);
    emscripten_set_touchmove_callback(s, me, EM_TRUE, touch);
    emscripten_set_touchend_callback(s, me, EM_TRUE, touch);
    emscripten_set_touchcancel_callback(s, me, EM_TRUE, touch);
    emscripten_set_mousedown_callback(s, me, EM_TRUE, mouse);
    emscripten_set_mouseup_callback(s, me, EM_TRUE, mouse);
    emscripten_set_mousemove_callback(s, me, EM_TRUE, mouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, me, EM_TRUE, on ? onKey : nullptr);
}

void WebBackend::pointer(int id, PointerPhase phase, Vec2 css) {
    pending_.push_back({InputEvent::Kind::pointer, id, phase, web::cssToScreen(css, css_, canvas_)});
    // A mouse passing over the page is no touch.
    if (id != 0 || phase != PointerPhase::moved || buttonHeld_) rest_.touched(emscripten_get_now() / 1000.0);
    if (id == 0 && phase != PointerPhase::moved) buttonHeld_ = phase == PointerPhase::began;
}

void WebBackend::back() {
    pending_.push_back({InputEvent::Kind::back, 0, PointerPhase::began, {}});
    rest_.touched(emscripten_get_now() / 1000.0);
}

bool WebBackend::frameDue() {
    double now = emscripten_get_now() / 1000.0;
    if (hh_page_hidden()) rest_.touched(now);
    return rest_.due(now);
}

// The canvas follows the window (CSS size × capped pixel ratio); the engine's
// camera shows more of the scene on shapes other than its own.
void WebBackend::fitCanvas() {
    double w = 0, h = 0;
    if (emscripten_get_element_css_size(selector_.c_str(), &w, &h) != EMSCRIPTEN_RESULT_SUCCESS) return;
    css_ = {static_cast<float>(w), static_cast<float>(h)};
    Vec2 want = web::canvasSizeFor(css_, emscripten_get_device_pixel_ratio(), quality_.quality());
    int cw = 0, ch = 0;
    emscripten_get_canvas_element_size(selector_.c_str(), &cw, &ch);
    if (cw != static_cast<int>(want.x) || ch != static_cast<int>(want.y))
        emscripten_set_canvas_element_size(selector_.c_str(), static_cast<int>(want.x), static_cast<int>(want.y));
    canvas_ = want;
}

bool WebBackend::pollEvents(std::vector<InputEvent>& out) {
    fitCanvas();
    out.insert(out.end(), pending_.begin(), pending_.end());
    pending_.clear();
    return true;  // a page is never closed from inside
}

float WebBackend::frameTime() {
    double now = emscripten_get_now() / 1000.0;
    float dt = last_ < 0 ? 1.f / 60.f : static_cast<float>(now - last_);
    last_ = now;
    // Frames behind the page's cover are not what the player sees (nor drawn by WebGL).
    // Resting frames are slow on purpose; they say nothing of the device.
    if (!hh_page_hidden() && !rest_.resting(now) && quality_.frame(dt))
        log_.info("frames too slow: drawing at " + std::to_string(static_cast<int>(quality_.quality() * 100)) +
                  "% of the pixel ratio");
    return dt;  // a tab in the background stalls; the engine clamps the jump
}

void WebBackend::drawItem(const TextureRegistry& textures, const DrawItem& d, const View& v) {
    float w = canvas_.x, h = canvas_.y;
    float ppu = v.pixelsPerUnit(static_cast<int>(h));
    Vec2 px = v.toPixels(d.center, static_cast<int>(w), static_cast<int>(h));
    float cx = px.x, cy = px.y;
    if (d.kind == DrawItem::Kind::text) {
        thread_local std::string line;  // the page wants it ended by a zero
        line.assign(d.text);
        hh_canvas_text(line.c_str(), cx, cy, d.size.y * ppu * 0.8f, d.tint.r, d.tint.g, d.tint.b, d.tint.a);
        return;
    }
    float pw = d.size.x * ppu, ph = d.size.y * ppu;
    if (pw < 0.5f || ph < 0.5f || d.tint.a <= 0) return;
    if (d.texture) {
        // Tiled: whole copies, shifted by the offset (in tiles), cut at the edges.
        float tw = d.tiled ? d.tileSize.x * ppu : 0, th = d.tiled ? d.tileSize.y * ppu : 0;
        auto byte = [](float c) { return static_cast<int>(std::lround(std::clamp(c, 0.f, 1.f) * 255)); };
        int rgb = byte(d.tint.r) << 16 | byte(d.tint.g) << 8 | byte(d.tint.b);
        int got = hh_canvas_image(textures.path(d.texture).c_str(), cx, cy, pw, ph, d.rotation, d.flipX, d.flipY,
                                  d.tint.a, d.uvOffset.x, tw, th, rgb);
        if (got >= 0) return;  // drawn, or shown once it has loaded
    }
    hh_canvas_rect(cx, cy, pw, ph, d.rotation, byteless(d.fill.r * d.tint.r), byteless(d.fill.g * d.tint.g),
                   byteless(d.fill.b * d.tint.b), d.fill.a * d.tint.a);
}

void WebBackend::glItem(const TextureRegistry& textures, const DrawItem& d, const View& v) {
    float w = canvas_.x, h = canvas_.y;
    float ppu = v.pixelsPerUnit(static_cast<int>(h));
    Vec2 px = v.toPixels(d.center, static_cast<int>(w), static_cast<int>(h));
    if (d.kind == DrawItem::Kind::text) {
        thread_local std::string line;  // the page wants it ended by a zero
        line.assign(d.text);
        webgl::text(line, px.x, px.y, d.size.y * ppu * 0.8f, d.tint);
        return;
    }
    webgl::Quad q{px.x, px.y, d.size.x * ppu, d.size.y * ppu, d.rotation, d.flipX, d.flipY};
    if (q.w < 0.5f || q.h < 0.5f || d.tint.a <= 0) return;
    if (d.texture) {
        webgl::Fit fit = d.tiled ? webgl::Fit::tiled : d.sliced ? webgl::Fit::sliced : webgl::Fit::stretch;
        Vec2 tile = d.tiled ? Vec2{d.tileSize.x * ppu, d.tileSize.y * ppu} : Vec2{};
        if (webgl::image(textures.path(d.texture), q, d.tint, fit, tile, d.uvOffset.x) >= 0)
            return;  // drawn, or once loaded
    }
    webgl::rect(q, {d.fill.r * d.tint.r, d.fill.g * d.tint.g, d.fill.b * d.tint.b, d.fill.a * d.tint.a});
}

void WebBackend::draw(Engine& engine) {
    // Input the game made itself (autoplay) keeps the page awake as a touch does.
    if (wakesUp(engine.input())) rest_.touched(emscripten_get_now() / 1000.0);
    if (painter_ == Painter::none) return;
    View v = currentView(engine, canvas_);
    buildDrawList(engine, items_);
    appendOverlayItems(engine, engine.ads().screen(), v, canvas_, items_);
    if (painter_ == Painter::webgl) {
        webgl::begin(v.background);
        for (const DrawItem& d : items_) glItem(engine.textures(), d, v);
        webgl::end();
        return;
    }
    hh_canvas_begin(v.background.r, v.background.g, v.background.b);
    for (const DrawItem& d : items_) drawItem(engine.textures(), d, v);
    hh_canvas_end();
}

void WebBackend::runForever(std::function<void()> frame) {
    loopBody() = std::move(frame);
    // 0: the browser's own refresh rate (requestAnimationFrame).
    emscripten_set_main_loop(loopTrampoline, 0, 1);
}

// The body stays: it may be the caller, still running.
void WebBackend::stopLoop() { emscripten_cancel_main_loop(); }

}  // namespace hh

/// The system's back key (the page's history, see index.html): the same back as Escape.
extern "C" EMSCRIPTEN_KEEPALIVE void hh_back() {
    if (hh::listening) hh::listening->back();
}
