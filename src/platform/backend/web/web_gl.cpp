#include "platform/backend/web/web_gl.h"

#include <emscripten.h>

// The page side of WebGL 2 drawing: one pass over the frame's items, quads
// batched into one buffer and drawn together until the texture changes.
// Images are packed per folder (a sprite collection) into atlas pages with a
// white block for plain fills, so a collection's sprites and fills share one
// texture. Tints multiply the whole colour; alpha is premultiplied. Text is
// drawn from a glyph atlas: each character rendered once with the game's
// font, then tinted like a sprite. A lost context is rebuilt from the files.
// (No line comments inside EM_JS: its body becomes one line.)

EM_JS(int, hh_gl_init, (const char* selector, const char* assets), {
    var c = document.querySelector(UTF8ToString(selector));
    if (!c) return 0;
    var gl = c.getContext('webgl2', { alpha: false, antialias: false, premultipliedAlpha: true,
                                      preserveDrawingBuffer: false, powerPreference: 'high-performance' });
    if (!gl) return 0;
    var G = Module.hhGl = { canvas: c, gl: gl, assets: UTF8ToString(assets), lost: false, font: 'sans-serif' };
    var FLOATS = 13, QUADS = 4096;
    G.data = new Float32Array(QUADS * 4 * FLOATS);
    G.count = 0;
    G.tex = null;
    G.setup = function() {
        var vs = '#version 300 es\n' +
            'in vec2 aPos; in vec2 aLocal; in vec4 aRect; in vec4 aColor; in float aMode;\n' +
            'uniform vec2 uSize;\n' +
            'out vec2 vLocal; flat out vec4 vRect; out vec4 vColor; flat out float vMode;\n' +
            'void main() { gl_Position = vec4(aPos.x / uSize.x * 2.0 - 1.0, 1.0 - aPos.y / uSize.y * 2.0, 0.0, 1.0);\n' +
            '  vLocal = aLocal; vRect = aRect; vColor = vec4(aColor.rgb * aColor.a, aColor.a); vMode = aMode; }\n';
        var fs = '#version 300 es\nprecision highp float;\n' +
            'uniform sampler2D uTex; uniform vec2 uTexel;\n' +
            'in vec2 vLocal; flat in vec4 vRect; in vec4 vColor; flat in float vMode; out vec4 o;\n' +
            'void main() { vec2 f = vMode > 0.5 ? fract(vLocal) : vLocal;\n' +
            '  vec2 uv = vRect.xy + clamp(f * vRect.zw, uTexel * 0.5, vRect.zw - uTexel * 0.5);\n' +
            '  o = texture(uTex, uv) * vColor; }\n';
        function shader(type, src) {
            var s = gl.createShader(type);
            gl.shaderSource(s, src);
            gl.compileShader(s);
            if (!gl.getShaderParameter(s, gl.COMPILE_STATUS)) console.error('shader: ' + gl.getShaderInfoLog(s));
            return s;
        }
        var p = G.program = gl.createProgram();
        gl.attachShader(p, shader(gl.VERTEX_SHADER, vs));
        gl.attachShader(p, shader(gl.FRAGMENT_SHADER, fs));
        gl.linkProgram(p);
        if (!gl.getProgramParameter(p, gl.LINK_STATUS)) { console.error('program: ' + gl.getProgramInfoLog(p)); return false; }
        gl.useProgram(p);
        G.uSize = gl.getUniformLocation(p, 'uSize');
        G.uTexel = gl.getUniformLocation(p, 'uTexel');
        gl.uniform1i(gl.getUniformLocation(p, 'uTex'), 0);
        G.vao = gl.createVertexArray();
        gl.bindVertexArray(G.vao);
        G.vbo = gl.createBuffer();
        gl.bindBuffer(gl.ARRAY_BUFFER, G.vbo);
        gl.bufferData(gl.ARRAY_BUFFER, G.data.byteLength, gl.DYNAMIC_DRAW);
        var at = 0;
        [['aPos', 2], ['aLocal', 2], ['aRect', 4], ['aColor', 4], ['aMode', 1]].forEach(function(a) {
            var loc = gl.getAttribLocation(p, a[0]);
            gl.enableVertexAttribArray(loc);
            gl.vertexAttribPointer(loc, a[1], gl.FLOAT, false, FLOATS * 4, at * 4);
            at += a[1];
        });
        var idx = new Uint16Array(QUADS * 6);
        for (var i = 0; i < QUADS; ++i) {
            idx.set([i * 4, i * 4 + 1, i * 4 + 2, i * 4 + 2, i * 4 + 1, i * 4 + 3], i * 6);
        }
        G.ibo = gl.createBuffer();
        gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, G.ibo);
        gl.bufferData(gl.ELEMENT_ARRAY_BUFFER, idx, gl.STATIC_DRAW);
        gl.enable(gl.BLEND);
        gl.blendFunc(gl.ONE, gl.ONE_MINUS_SRC_ALPHA);
        gl.disable(gl.DEPTH_TEST);
        G.maxSize = Math.min(4096, gl.getParameter(gl.MAX_TEXTURE_SIZE));
        G.folders = {};
        G.glyphs = null;
        G.cur = null;
        G.frame = 0;
        return true;
    };
    /* An atlas page: a texture with a white block at its top left for fills. */
    G.page = function(w, h) {
        var t = gl.createTexture();
        gl.bindTexture(gl.TEXTURE_2D, t);
        gl.texStorage2D(gl.TEXTURE_2D, 1, gl.RGBA8, w, h);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
        var white = new Uint8Array(4 * 4 * 4).fill(255);
        gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, 4, 4, gl.RGBA, gl.UNSIGNED_BYTE, white);
        G.tex = null;
        return { tex: t, w: w, h: h, white: [1.5 / w, 1.5 / h, 1 / w, 1 / h] };
    };
    /* Packs a folder's images into pages, in rows, tallest first, 2 px apart so filtering never reaches a
       neighbour; each page is only as large as what it holds. */
    G.pack = function(folder, images) {
        var f = G.folders[folder], max = G.maxSize, pad = 2;
        images.sort(function(a, b) { return b.img.height - a.img.height; });
        var widest = 0;
        images.forEach(function(e) { widest = Math.max(widest, Math.min(e.img.width, max)); });
        var W = Math.min(max, Math.max(1024, widest + 8 + pad));
        var layout = [], cur = null, x = 0, y = 0, row = 0;
        images.forEach(function(e) {
            var w = Math.min(e.img.width, max), h = Math.min(e.img.height, max);
            if (cur && x + w + pad > W) { x = pad; y += row + pad; row = 0; }
            if (!cur || y + h + pad > max) { cur = { items: [], h: 4 }; layout.push(cur); x = 8; y = 0; row = 4; }
            cur.items.push({ e: e, x: x, y: y, w: w, h: h });
            cur.h = Math.max(cur.h, y + h + pad);
            x += w + pad;
            row = Math.max(row, h);
        });
        gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, true);
        layout.forEach(function(l) {
            var page = G.page(W, l.h);
            f.pages.push(page);
            l.items.forEach(function(it) {
                var img = it.e.img;
                if (it.w !== img.width || it.h !== img.height) {
                    var cv = document.createElement('canvas');
                    cv.width = it.w; cv.height = it.h;
                    cv.getContext('2d').drawImage(img, 0, 0, it.w, it.h);
                    img = cv;
                }
                gl.bindTexture(gl.TEXTURE_2D, page.tex);
                gl.texSubImage2D(gl.TEXTURE_2D, 0, it.x, it.y, gl.RGBA, gl.UNSIGNED_BYTE, img);
                f.entries[it.e.path] = { page: page, rect: [it.x / W, it.y / l.h, it.w / W, it.h / l.h],
                                         w: it.e.img.width, h: it.e.img.height };
            });
        });
        gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
        G.tex = null;
        G.cur = null;
        f.state = 1;
    };
    /* A collection not drawn for ten seconds gives its textures back (it is packed again when it returns). */
    G.sweep = function() {
        Object.keys(G.folders).forEach(function(k) {
            var f = G.folders[k];
            if (f.state !== 1 || G.frame - f.used < 600) return;
            f.pages.forEach(function(p) { if (G.cur === p) G.cur = null; gl.deleteTexture(p.tex); });
            delete G.folders[k];
        });
        G.tex = null;
    };
    /* A folder's images are read from the file system and decoded together the first time one is drawn. */
    G.entry = function(path) {
        var cut = path.lastIndexOf('/'), folder = path.substring(0, Math.max(cut, 0));
        var f = G.folders[folder];
        if (!f && Module.hhMorePending && !FS.analyzePath(G.assets + '/' + folder).exists) return 0;
        if (!f) {
            f = G.folders[folder] = { state: 0, pages: [], entries: {}, used: G.frame };
            var names = [];
            try { names = FS.readdir(G.assets + '/' + folder); } catch (e) { }
            var loads = names.filter(function(n) { return n.slice(-4).toLowerCase() === '.png'; }).map(function(n) {
                var p = folder ? folder + '/' + n : n;
                return new Promise(function(ok) {
                    var url = URL.createObjectURL(new Blob([FS.readFile(G.assets + '/' + p)], { type: 'image/png' }));
                    var img = new Image();
                    img.onload = function() { URL.revokeObjectURL(url); ok({ path: p, img: img }); };
                    img.onerror = function() { URL.revokeObjectURL(url); console.error('cannot decode image ' + p); ok(null); };
                    img.src = url;
                });
            });
            Promise.all(loads).then(function(list) {
                if (G.folders[folder] !== f || G.lost) return;
                G.pack(folder, list.filter(function(e) { return e; }));
            });
        }
        f.used = G.frame;
        if (f.state !== 1) return 0;
        return f.entries[path] || (Module.hhMorePending ? 0 : -1);
    };
    G.flush = function() {
        if (!G.count) return;
        gl.bufferSubData(gl.ARRAY_BUFFER, 0, G.data, 0, G.count * 4 * FLOATS);
        gl.drawElements(gl.TRIANGLES, G.count * 6, gl.UNSIGNED_SHORT, 0);
        G.count = 0;
    };
    G.use = function(page) {
        if (G.tex === page.tex) return;
        G.flush();
        gl.bindTexture(gl.TEXTURE_2D, page.tex);
        gl.uniform2f(G.uTexel, 1 / page.w, 1 / page.h);
        G.tex = page.tex;
        G.cur = page;
    };
    /* One quad: corners a, b (top), c, d (bottom) as [x, y]; local coordinates per corner. */
    G.quad = function(a, b, c, d, l0, l1, rect, r, g, bl, al, mode) {
        if (G.count >= QUADS) G.flush();
        var o = G.count * 4 * FLOATS, D = G.data, P = [a, b, c, d];
        var L = [[l0[0], l0[1]], [l1[0], l0[1]], [l0[0], l1[1]], [l1[0], l1[1]]];
        for (var i = 0; i < 4; ++i) {
            D[o] = P[i][0]; D[o + 1] = P[i][1]; D[o + 2] = L[i][0]; D[o + 3] = L[i][1];
            D[o + 4] = rect[0]; D[o + 5] = rect[1]; D[o + 6] = rect[2]; D[o + 7] = rect[3];
            D[o + 8] = r; D[o + 9] = g; D[o + 10] = bl; D[o + 11] = al; D[o + 12] = mode;
            o += FLOATS;
        }
        G.count++;
    };
    /* A box from (x0, y0) to (x1, y1) in the item's own frame (centre cx, cy; rotation in degrees counter-clockwise). */
    G.box = function(cx, cy, cos, sin, x0, y0, x1, y1, l0, l1, rect, r, g, b, a, mode) {
        function at(x, y) { return [cx + x * cos + y * sin, cy - x * sin + y * cos]; }
        G.quad(at(x0, y0), at(x1, y0), at(x0, y1), at(x1, y1), l0, l1, rect, r, g, b, a, mode);
    };
    /* The glyph atlas: characters drawn white at one size, measured once. */
    G.glyphPage = function() {
        var g = G.glyphs = { page: G.page(1024, 1024), map: {}, x: 8, y: 0, row: 4, px: 64 };
        g.canvas = document.createElement('canvas');
        g.ctx = g.canvas.getContext('2d', { willReadFrequently: true });
        return g;
    };
    G.glyph = function(ch) {
        var g = G.glyphs || G.glyphPage();
        var e = g.map[ch];
        if (e) return e;
        var ctx = g.ctx, font = 'bold ' + g.px + 'px ' + G.font, pad = 4;
        ctx.font = font;
        var adv = ctx.measureText(ch).width;
        var w = Math.ceil(adv) + 2 * pad, h = Math.ceil(g.px * 1.4) + 2 * pad;
        if (g.x + w > g.page.w) { g.x = 0; g.y += g.row + 2; g.row = 0; }
        if (g.y + h > g.page.h) { G.glyphs = null; return G.glyph(ch); }
        if (g.canvas.width < w || g.canvas.height < h) { g.canvas.width = Math.max(w, 128); g.canvas.height = Math.max(h, 128); }
        ctx.clearRect(0, 0, g.canvas.width, g.canvas.height);
        ctx.font = font;
        ctx.fillStyle = '#fff';
        ctx.textAlign = 'left';
        ctx.textBaseline = 'middle';
        ctx.fillText(ch, pad, h / 2);
        var pixels = ctx.getImageData(0, 0, w, h);
        gl.bindTexture(gl.TEXTURE_2D, g.page.tex);
        gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, true);
        gl.texSubImage2D(gl.TEXTURE_2D, 0, g.x, g.y, w, h, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
        gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
        G.tex = null;
        e = g.map[ch] = { adv: adv, w: w, h: h, pad: pad, rect: [g.x / g.page.w, g.y / g.page.h, w / g.page.w, h / g.page.h] };
        g.x += w + 2;
        g.row = Math.max(g.row, h);
        return e;
    };
    if (!G.setup()) return 0;
    /* Files that arrived after the start: their folders are packed again. */
    Module.hhFilesChanged = function(folders) {
        folders.forEach(function(k) {
            var f = G.folders[k];
            if (f) f.pages.forEach(function(p) { gl.deleteTexture(p.tex); });
            delete G.folders[k];
        });
        G.tex = null; G.cur = null;
    };
    c.addEventListener('webglcontextlost', function(e) { e.preventDefault(); G.lost = true; G.count = 0; }, false);
    c.addEventListener('webglcontextrestored', function() { G.lost = false; G.tex = null; G.cur = null; G.setup(); }, false);
    try {
        var face = new FontFace('HammerHouse', FS.readFile(G.assets + '/fonts/DejaVuSans-Bold.ttf'));
        face.load().then(function(f) { document.fonts.add(f); G.font = 'HammerHouse, sans-serif'; G.glyphs = null; },
                         function() { });
    } catch (e) { }
    return 1;
});

EM_JS(void, hh_gl_begin, (float r, float g, float b), {
    var G = Module.hhGl;
    if (!G || G.lost) return;
    var gl = G.gl;
    gl.viewport(0, 0, G.canvas.width, G.canvas.height);
    gl.useProgram(G.program);
    gl.bindVertexArray(G.vao);
    gl.bindBuffer(gl.ARRAY_BUFFER, G.vbo);
    gl.uniform2f(G.uSize, G.canvas.width, G.canvas.height);
    gl.clearColor(r, g, b, 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
    G.count = 0;
    G.tex = null;
    G.frame = (G.frame || 0) + 1;
});

EM_JS(void, hh_gl_end, (), {
    var G = Module.hhGl;
    if (!G || G.lost) return;
    G.flush();
    if (G.frame % 300 === 0) G.sweep();
});

/* 1 drawn, 0 still loading, -1 no such image (the caller fills its colour). */
EM_JS(int, hh_gl_image, (const char* path, float cx, float cy, float w, float h, float rot, int flipX, int flipY,
                         float r, float g, float b, float a, int mode, float tileW, float tileH, float offset), {
    var G = Module.hhGl;
    if (!G || G.lost) return 1;
    var e = G.entry(UTF8ToString(path));
    if (e === 0 || e === -1) return e;
    G.use(e.page);
    var rad = rot * Math.PI / 180, cos = Math.cos(rad), sin = Math.sin(rad);
    var hw = w / 2, hh = h / 2;
    var u0 = flipX ? 1 : 0, u1 = flipX ? 0 : 1, v0 = flipY ? 1 : 0, v1 = flipY ? 0 : 1;
    if (mode === 1 && tileW >= 1 && tileH >= 1) {
        G.box(cx, cy, cos, sin, -hw, -hh, hw, hh, [offset, 0], [offset + w / tileW, h / tileH], e.rect, r, g, b, a, 1);
    } else if (mode === 2) {
        /* Nine pieces: corners keep their size (our bar and panel art has round ends of half its short side). */
        var bs = Math.min(e.w, e.h) / 2, scale = h / e.h, bd = Math.min(bs * scale, hw, hh);
        var fu = bs / e.w, fv = bs / e.h;
        var xs = [-hw, -hw + bd, hw - bd, hw], ys = [-hh, -hh + bd, hh - bd, hh];
        var us = [0, fu, 1 - fu, 1], vs = [0, fv, 1 - fv, 1];
        for (var i = 0; i < 3; ++i) for (var j = 0; j < 3; ++j) {
            if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
            var uA = flipX ? 1 - us[i] : us[i], uB = flipX ? 1 - us[i + 1] : us[i + 1];
            var vA = flipY ? 1 - vs[j] : vs[j], vB = flipY ? 1 - vs[j + 1] : vs[j + 1];
            G.box(cx, cy, cos, sin, xs[i], ys[j], xs[i + 1], ys[j + 1], [uA, vA], [uB, vB], e.rect, r, g, b, a, 0);
        }
    } else {
        G.box(cx, cy, cos, sin, -hw, -hh, hw, hh, [u0, v0], [u1, v1], e.rect, r, g, b, a, 0);
    }
    return 1;
});

EM_JS(void, hh_gl_rect, (float cx, float cy, float w, float h, float rot, float r, float g, float b, float a), {
    var G = Module.hhGl;
    if (!G || G.lost) return;
    /* Fills use the white block of whichever page is bound, so they do not break the batch. */
    var page = G.cur || (G.glyphs || G.glyphPage()).page;
    G.use(page);
    var rad = rot * Math.PI / 180;
    G.box(cx, cy, Math.cos(rad), Math.sin(rad), -w / 2, -h / 2, w / 2, h / 2, [0, 0], [1, 1], page.white, r, g, b, a, 0);
});

EM_JS(void, hh_gl_text, (const char* text, float cx, float cy, float px, float r, float g, float b, float a), {
    var G = Module.hhGl;
    if (!G || G.lost) return;
    var s = Array.from(UTF8ToString(text));
    var glyphs = s.map(function(ch) { return G.glyph(ch); });
    var gp = G.glyphs;
    G.use(gp.page);
    var k = Math.max(6, Math.round(px)) / gp.px, total = 0;
    glyphs.forEach(function(e) { total += e.adv; });
    var x = cx - total * k / 2;
    glyphs.forEach(function(e) {
        var x0 = x - e.pad * k, y0 = cy - e.h * k / 2;
        if (e.adv > 0) G.box(0, 0, 1, 0, x0, y0, x0 + e.w * k, y0 + e.h * k, [0, 0], [1, 1], e.rect, r, g, b, a, 0);
        x += e.adv * k;
    });
});

namespace hh::webgl {

bool init(const std::string& selector, const std::string& assets) {
    return hh_gl_init(selector.c_str(), assets.c_str()) != 0;
}
void begin(Color background) { hh_gl_begin(background.r, background.g, background.b); }
void end() { hh_gl_end(); }
int image(const std::string& path, Quad q, Color tint, Fit fit, Vec2 tile, float offset) {
    return hh_gl_image(path.c_str(), q.cx, q.cy, q.w, q.h, q.rotation, q.flipX, q.flipY, tint.r, tint.g, tint.b,
                       tint.a, static_cast<int>(fit), tile.x, tile.y, offset);
}
void rect(Quad q, Color c) { hh_gl_rect(q.cx, q.cy, q.w, q.h, q.rotation, c.r, c.g, c.b, c.a); }
void text(const std::string& line, float cx, float cy, float px, Color c) {
    hh_gl_text(line.c_str(), cx, cy, px, c.r, c.g, c.b, c.a);
}

}  // namespace hh::webgl
