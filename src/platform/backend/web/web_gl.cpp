#include "platform/backend/web/web_gl.h"

#include <emscripten.h>

// The page side of WebGL 2 drawing: one pass over the frame's items, quads
// batched into one buffer and drawn together until the texture or the kind
// of item changes (fills, stretched and repeated images each have a program).
// Images are packed per folder (a sprite collection) into atlas pages (one
// too large for a page on a texture of its own, in tiles where it is larger
// than the context allows). Headless browsers emulate the GPU, where a pixel
// costs mostly its texture sample: one-colour parts of images are drawn as
// fills, fills and stacked fills are kept cheap. Tints multiply the whole
// colour; alpha is premultiplied. Text is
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
    var FLOATS = 15, QUADS = 4096;
    var ATTRS = [['aPos', 2], ['aLocal', 2], ['aRect', 4], ['aColor', 4], ['aAdd', 3]];
    G.data = new Float32Array(QUADS * 4 * FLOATS);
    G.count = 0;
    G.tex = null;
    G.stats = { items: 0, quads: 0, pixels: 0, sampled: 0, draws: 0 };
    G.setup = function() {
        var vs = '#version 300 es\n' +
            'in vec2 aPos; in vec2 aLocal; in vec4 aRect; in vec4 aColor; in vec3 aAdd;\n' +
            'uniform vec2 uSize;\n' +
            'out vec2 vLocal; flat out vec4 vRect; flat out vec4 vColor; flat out vec3 vAdd;\n' +
            'void main() { gl_Position = vec4(aPos.x / uSize.x * 2.0 - 1.0, 1.0 - aPos.y / uSize.y * 2.0, 0.0, 1.0);\n' +
            '  vLocal = aLocal; vRect = aRect; vColor = vec4(aColor.rgb * aColor.a, aColor.a); vAdd = aAdd; }\n';
        var head = '#version 300 es\nprecision highp float;\n' +
            'uniform sampler2D uTex; uniform vec2 uTexel;\n' +
            'in vec2 vLocal; flat in vec4 vRect; flat in vec4 vColor; flat in vec3 vAdd; out vec4 o;\n' +
            'void main() { ';
        var look = 'o = texture(uTex, vRect.xy + clamp(f * vRect.zw, uTexel * 0.5, vRect.zw - uTexel * 0.5)) * vColor;' +
            ' o.rgb += vAdd * o.a; }\n';
        function shader(type, src) {
            var s = gl.createShader(type);
            gl.shaderSource(s, src);
            gl.compileShader(s);
            if (!gl.getShaderParameter(s, gl.COMPILE_STATUS)) console.error('shader: ' + gl.getShaderInfoLog(s));
            return s;
        }
        /* One program per kind of item (an image stretched, an image repeated, a fill): the emulated GPU runs
           every branch of a shader for every pixel, so a fill in the image shader paid for a texture sample. */
        var v = shader(gl.VERTEX_SHADER, vs), ok = true;
        G.progs = [head + 'vec2 f = vLocal; ' + look, head + 'vec2 f = fract(vLocal); ' + look,
                   head + 'o = vColor; o.rgb += vAdd * o.a; }\n'].map(function(src) {
            var p = gl.createProgram();
            gl.attachShader(p, v);
            gl.attachShader(p, shader(gl.FRAGMENT_SHADER, src));
            ATTRS.forEach(function(a, i) { gl.bindAttribLocation(p, i, a[0]); });
            gl.linkProgram(p);
            if (!gl.getProgramParameter(p, gl.LINK_STATUS)) { console.error('program: ' + gl.getProgramInfoLog(p)); ok = false; }
            gl.useProgram(p);
            gl.uniform1i(gl.getUniformLocation(p, 'uTex'), 0);
            return { p: p, uSize: gl.getUniformLocation(p, 'uSize'), uTexel: gl.getUniformLocation(p, 'uTexel') };
        });
        if (!ok) return false;
        G.vao = gl.createVertexArray();
        gl.bindVertexArray(G.vao);
        G.vbo = gl.createBuffer();
        gl.bindBuffer(gl.ARRAY_BUFFER, G.vbo);
        gl.bufferData(gl.ARRAY_BUFFER, G.data.byteLength, gl.DYNAMIC_DRAW);
        var at = 0;
        ATTRS.forEach(function(a, i) {
            gl.enableVertexAttribArray(i);
            gl.vertexAttribPointer(i, a[1], gl.FLOAT, false, FLOATS * 4, at * 4);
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
        G.limit = gl.getParameter(gl.MAX_TEXTURE_SIZE);
        G.maxSize = Math.min(4096, G.limit);
        G.folders = {};
        G.glyphs = null;
        G.cur = null;
        G.frame = 0;
        return true;
    };
    /* An atlas page. */
    G.page = function(w, h) {
        var t = gl.createTexture();
        gl.bindTexture(gl.TEXTURE_2D, t);
        gl.texStorage2D(gl.TEXTURE_2D, 1, gl.RGBA8, w, h);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
        G.tex = null;
        return { tex: t, w: w, h: h };
    };
    /* Packs a folder's images into pages, in rows, tallest first, 2 px apart so filtering never reaches a
       neighbour; each page is only as large as what it holds. An image that leaves no room for that on a
       page has a texture of its own, cut into tiles where it is larger than the context allows. */
    G.pack = function(folder, images) {
        var f = G.folders[folder], max = G.maxSize, pad = 2;
        var packed = images.filter(function(e) { return e.img.width + 2 * pad <= max && e.img.height + 2 * pad <= max; });
        images.forEach(function(e) { if (packed.indexOf(e) < 0) G.alone(f, e); });
        packed.sort(function(a, b) { return b.img.height - a.img.height; });
        var widest = 0;
        packed.forEach(function(e) { widest = Math.max(widest, e.img.width); });
        var W = Math.min(max, Math.max(1024, widest + 2 * pad));
        var layout = [], cur = null, x = 0, y = 0, row = 0;
        packed.forEach(function(e) {
            var w = e.img.width, h = e.img.height;
            if (cur && x + w + pad > W) { x = pad; y += row + pad; row = 0; }
            if (!cur || y + h + pad > max) { cur = { items: [], h: 1 }; layout.push(cur); x = pad; y = 0; row = 0; }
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
                gl.bindTexture(gl.TEXTURE_2D, page.tex);
                gl.texSubImage2D(gl.TEXTURE_2D, 0, it.x, it.y, gl.RGBA, gl.UNSIGNED_BYTE, it.e.img);
                f.entries[it.e.path] = { page: page, rect: [it.x / W, it.y / l.h, it.w / W, it.h / l.h],
                                         w: it.w, h: it.h, shape: it.e.opaque ? G.solid : null };
                if (G.worker) G.worker.postMessage({ 'path': it.e.path, 'bytes': it.e.bytes, 'opaque': it.e.opaque });
            });
        });
        gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
        G.tex = null;
        G.cur = null;
        f.state = 1;
    };
    /* An image on a texture of its own; over the context's limit, in tiles of at most that size, each drawn
       for the part of the image it holds (see piece). */
    G.alone = function(f, e) {
        var img = e.img, W = img.width, H = img.height, lim = G.limit;
        var nx = Math.ceil(W / lim), ny = Math.ceil(H / lim), tw = Math.ceil(W / nx), th = Math.ceil(H / ny), tiles = [];
        gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, true);
        for (var j = 0; j < ny; ++j) for (var i = 0; i < nx; ++i) {
            var x0 = i * tw, y0 = j * th, w = Math.min(tw, W - x0), h = Math.min(th, H - y0), page = G.page(w, h);
            gl.pixelStorei(gl.UNPACK_SKIP_PIXELS, x0);
            gl.pixelStorei(gl.UNPACK_SKIP_ROWS, y0);
            gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, w, h, gl.RGBA, gl.UNSIGNED_BYTE, img);
            f.pages.push(page);
            tiles.push({ page: page, u0: x0 / W, v0: y0 / H, u1: (x0 + w) / W, v1: (y0 + h) / H });
        }
        gl.pixelStorei(gl.UNPACK_SKIP_PIXELS, 0);
        gl.pixelStorei(gl.UNPACK_SKIP_ROWS, 0);
        gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
        var one = tiles.length === 1;
        f.entries[e.path] = { page: tiles[0].page, rect: [0, 0, 1, 1], w: W, h: H, shape: e.opaque ? G.solid : null,
                              tiles: one ? null : tiles, img: one ? null : img };
        if (one && G.worker) G.worker.postMessage({ 'path': e.path, 'bytes': e.bytes, 'opaque': e.opaque });
    };
    /* A tiled image repeated across a box (mode 1) needs one texture: a copy at the largest size allowed. */
    G.whole = function(f, e) {
        if (e.scaled) return e.scaled;
        var k = Math.min(G.limit / e.w, G.limit / e.h), w = Math.floor(e.w * k), h = Math.floor(e.h * k);
        var cv = document.createElement('canvas');
        cv.width = w; cv.height = h;
        cv.getContext('2d').drawImage(e.img, 0, 0, w, h);
        var page = e.scaled = G.page(w, h);
        gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, true);
        gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, gl.RGBA, gl.UNSIGNED_BYTE, cv);
        gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
        f.pages.push(page);
        return page;
    };
    /* What each image is (of one colour, where it has anything and is opaque, its parts: see the page's
       "shapes" script) is worked out by a worker, off the frame; until it answers, the image is drawn whole.
       Its answer is read by quoted names, which the minifier keeps. */
    /* Only an emulated GPU pays by the pixel; a real one pays by the quad, and the page's script by every
       part it records, so there images are drawn whole. */
    var info = gl.getExtension('WEBGL_debug_renderer_info');
    var renderer = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER) || '');
    G.emulated = /swiftshader|llvmpipe|softpipe|swrast|software/i.test(renderer);
    var src = G.emulated && document.getElementById('shapes');
    if (src && window.Worker && window.OffscreenCanvas) {
        try { G.worker = new Worker(URL.createObjectURL(new Blob([src.textContent], { type: 'text/javascript' }))); } catch (e) { }
    }
    if (G.worker) G.worker.onmessage = function(m) {
        var path = m.data['path'], s = m.data['shape'], cut = path.lastIndexOf('/');
        var f = G.folders[path.substring(0, Math.max(cut, 0))], e = f && f.entries[path];
        if (e && s) e.shape = { solid: !!s['solid'], flat: s['flat'] || null, box: s['box'] || null, core: s['core'] || null,
                                parts: s['parts'] || null };
    };
    /* A PNG without an alpha channel or transparent colour is opaque. */
    G.opaquePng = function(b) {
        if (b.length < 33 || b[12] !== 73 || b[13] !== 72 || b[14] !== 68 || b[15] !== 82) return false;
        if (b[25] === 4 || b[25] === 6) return false;
        for (var o = 8; o + 8 <= b.length; ) {
            var len = ((b[o] << 24) | (b[o + 1] << 16) | (b[o + 2] << 8) | b[o + 3]) >>> 0;
            var type = String.fromCharCode(b[o + 4], b[o + 5], b[o + 6], b[o + 7]);
            if (type === 'tRNS') return false;
            if (type === 'IDAT') return true;
            o += 12 + len;
        }
        return false;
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
                    var bytes = FS.readFile(G.assets + '/' + p), opaque = G.opaquePng(bytes);
                    var url = URL.createObjectURL(new Blob([bytes], { type: 'image/png' }));
                    var img = new Image();
                    img.onload = function() { URL.revokeObjectURL(url); ok({ path: p, img: img, opaque: opaque, bytes: bytes }); };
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
    /* Quads are recorded for the whole frame and drawn at its end, so that what a later opaque item covers
       is left out: emulated GPUs (headless browsers) pay for every pixel, mostly for its texture sample. */
    G.items = [];
    G.later = [];
    G.none = [0, 0, 0];
    G.solid = { solid: true };
    G.use = function(page) { G.cur = page; };
    /* A box from (x0, y0) to (x1, y1) in the item's own frame (centre cx, cy; rotation in degrees
       counter-clockwise), local coordinates l0 at its top left and l1 at its bottom right. `shape` says
       where, in local coordinates, its image has anything (box) and is opaque (core); solid: all opaque. */
    G.box = function(cx, cy, cos, sin, x0, y0, x1, y1, l0, l1, rect, r, g, b, a, mode, shape) {
        function at(x, y) { return [cx + x * cos + y * sin, cy - x * sin + y * cos]; }
        var items = G.items, last = items[items.length - 1];
        var q = { page: mode === 2 ? null : G.cur, pts: [at(x0, y0), at(x1, y0), at(x0, y1), at(x1, y1)],
                  l0: l0, l1: l1, rect: rect, r: r, g: g, b: b, a: a, add: G.none, mode: mode, aa: cos === 1 && sin === 0,
                  X0: cx + x0, Y0: cy + y0, X1: cx + x1, Y1: cy + y1, shape: shape, pieces: null };
        if (mode === 2 && last && last.mode === 2 && G.merge(last, q)) return;
        items.push(q);
    };
    /* A fill laid exactly over the fill before it (two dims stacked) becomes one fill of their blend:
       the same picture for half the pixels. */
    G.merge = function(p, q) {
        for (var i = 0; i < 4; ++i) {
            if (Math.abs(p.pts[i][0] - q.pts[i][0]) > 0.01 || Math.abs(p.pts[i][1] - q.pts[i][1]) > 0.01) return false;
        }
        var a = q.a, a0 = p.a, out = a + a0 * (1 - a);
        if (out <= 0) return true;
        p.r = (q.r * a + p.r * a0 * (1 - a)) / out;
        p.g = (q.g * a + p.g * a0 * (1 - a)) / out;
        p.b = (q.b * a + p.b * a0 * (1 - a)) / out;
        p.a = out;
        p.shape = out >= 1 ? { solid: true } : null;
        return true;
    };
    /* The colour of most of an image's one-colour parts. */
    G.main = function(sh) {
        if (sh.main !== undefined) return sh.main;
        var sums = {}, best = 0;
        sh.main = null;
        sh.parts.forEach(function(p) {
            if (p[4] < 0) return;
            var k = p.slice(4, 7).join(), n = sums[k] = (sums[k] || 0) + (p[2] - p[0]) * (p[3] - p[1]);
            if (n > best) { best = n; sh.main = p; }
        });
        return sh.main;
    };
    /* A box of image e showing its local range l0..l1 (fractions of the image, flipped where l0 > l1):
       where the image has parts, the parts it covers, each as a fill, from the texture or not at all. The
       parts do not overlap, nor do the pieces of one image (its copies, its nine slices), so the image's
       fills go first and its texture's parts after (G.later, drawn once the image is recorded): two
       batches. Under everything
       (G.under: the frame's first image, opaque, covering the canvas), the parts of its main colour are the
       background's colour instead: the canvas is cleared anyway. */
    G.piece = function(cx, cy, cos, sin, x0, y0, x1, y1, l0, l1, e, r, g, b, a) {
        var sh = e.shape;
        if (e.tiles) { G.tiled(cx, cy, cos, sin, x0, y0, x1, y1, l0, l1, e, r, g, b, a); return; }
        /* Small on the canvas, parts would save little sampling for many quads. */
        var small = Math.abs((x1 - x0) * (y1 - y0)) < G.canvas.width * G.canvas.height / 200;
        if (!sh || !sh.parts || small) { G.box(cx, cy, cos, sin, x0, y0, x1, y1, l0, l1, e.rect, r, g, b, a, 0, sh); return; }
        var ua = Math.min(l0[0], l1[0]), ub = Math.max(l0[0], l1[0]), va = Math.min(l0[1], l1[1]), vb = Math.max(l0[1], l1[1]);
        var solid = a >= 1 ? G.solid : null, shown = sh.solid ? solid : null;
        /* The box's own edges exactly, so that pieces side by side meet without a crack. */
        function X(u) { return u === l0[0] ? x0 : u === l1[0] ? x1 : x0 + (u - l0[0]) / (l1[0] - l0[0]) * (x1 - x0); }
        function Y(v) { return v === l0[1] ? y0 : v === l1[1] ? y1 : y0 + (v - l0[1]) / (l1[1] - l0[1]) * (y1 - y0); }
        var main = G.under && G.main(sh);
        if (main) G.bg = [r * main[4], g * main[5], b * main[6]];
        sh.parts.forEach(function(p) {
            var pu0 = Math.max(p[0], ua), pu1 = Math.min(p[2], ub), pv0 = Math.max(p[1], va), pv1 = Math.min(p[3], vb);
            if (pu0 >= pu1 || pv0 >= pv1 || p[4] === -2) return;
            if (main && p[4] === main[4] && p[5] === main[5] && p[6] === main[6]) return;
            var xa = X(pu0), xb = X(pu1), ya = Y(pv0), yb = Y(pv1), fx = xa > xb, fy = ya > yb;
            var bx0 = fx ? xb : xa, bx1 = fx ? xa : xb, by0 = fy ? yb : ya, by1 = fy ? ya : yb;
            if (p[4] >= 0) {
                G.box(cx, cy, cos, sin, bx0, by0, bx1, by1, [0, 0], [1, 1], e.rect, r * p[4], g * p[5], b * p[6], a, 2, solid);
            } else {
                G.later.push([cx, cy, cos, sin, bx0, by0, bx1, by1, [fx ? pu1 : pu0, fy ? pv1 : pv0], [fx ? pu0 : pu1, fy ? pv0 : pv1],
                              e.rect, r, g, b, a, 0, shown]);
            }
        });
    };
    /* An upright image repeated across a box (local coordinates l0..l1 count its copies), where it has parts:
       each copy that shows, cut to the canvas, drawn as its parts. */
    G.repeat = function(cx, cy, x0, y0, x1, y1, l0, l1, e, r, g, b, a) {
        var du = (l1[0] - l0[0]) / (x1 - x0), dv = (l1[1] - l0[1]) / (y1 - y0);
        var sx0 = Math.max(x0, -cx), sx1 = Math.min(x1, G.canvas.width - cx);
        var sy0 = Math.max(y0, -cy), sy1 = Math.min(y1, G.canvas.height - cy);
        if (sx0 >= sx1 || sy0 >= sy1 || !(du > 0) || !(dv > 0)) return;
        var U0 = l0[0] + (sx0 - x0) * du, U1 = l0[0] + (sx1 - x0) * du, V0 = l0[1] + (sy0 - y0) * dv, V1 = l0[1] + (sy1 - y0) * dv;
        function X(u) { return x0 + (u - l0[0]) / du; }
        function Y(v) { return y0 + (v - l0[1]) / dv; }
        for (var j = Math.floor(V0); j < V1; ++j) for (var i = Math.floor(U0); i < U1; ++i) {
            var ua = Math.max(U0, i), ub = Math.min(U1, i + 1), va = Math.max(V0, j), vb = Math.min(V1, j + 1);
            if (ua < ub && va < vb) G.piece(cx, cy, 1, 0, X(ua), Y(va), X(ub), Y(vb), [ua - i, va - j], [ub - i, vb - j], e, r, g, b, a);
        }
    };
    /* An image in tiles: each tile draws the part of the box that shows its part of the image. */
    G.tiled = function(cx, cy, cos, sin, x0, y0, x1, y1, l0, l1, e, r, g, b, a) {
        var ua = Math.min(l0[0], l1[0]), ub = Math.max(l0[0], l1[0]), va = Math.min(l0[1], l1[1]), vb = Math.max(l0[1], l1[1]);
        function X(u) { return u === l0[0] ? x0 : u === l1[0] ? x1 : x0 + (u - l0[0]) / (l1[0] - l0[0]) * (x1 - x0); }
        function Y(v) { return v === l0[1] ? y0 : v === l1[1] ? y1 : y0 + (v - l0[1]) / (l1[1] - l0[1]) * (y1 - y0); }
        var shown = e.shape && a >= 1 ? G.solid : null;
        e.tiles.forEach(function(t) {
            var pu0 = Math.max(t.u0, ua), pu1 = Math.min(t.u1, ub), pv0 = Math.max(t.v0, va), pv1 = Math.min(t.v1, vb);
            if (pu0 >= pu1 || pv0 >= pv1) return;
            var xa = X(pu0), xb = X(pu1), ya = Y(pv0), yb = Y(pv1), fx = xa > xb, fy = ya > yb;
            var su = t.u1 - t.u0, sv = t.v1 - t.v0;
            var A = [((fx ? pu1 : pu0) - t.u0) / su, ((fy ? pv1 : pv0) - t.v0) / sv];
            var B = [((fx ? pu0 : pu1) - t.u0) / su, ((fy ? pv0 : pv1) - t.v0) / sv];
            G.use(t.page);
            G.box(cx, cy, cos, sin, Math.min(xa, xb), Math.min(ya, yb), Math.max(xa, xb), Math.max(ya, yb), A, B,
                  [0, 0, 1, 1], r, g, b, a, 0, shown);
        });
    };
    /* Where on the canvas an upright quad shows the local range [u0, u1] × [v0, v1]. */
    G.span = function(q, u0, v0, u1, v1) {
        var du = q.l1[0] - q.l0[0], dv = q.l1[1] - q.l0[1];
        if (!du || !dv) return null;
        var xa = q.X0 + (u0 - q.l0[0]) / du * (q.X1 - q.X0), xb = q.X0 + (u1 - q.l0[0]) / du * (q.X1 - q.X0);
        var ya = q.Y0 + (v0 - q.l0[1]) / dv * (q.Y1 - q.Y0), yb = q.Y0 + (v1 - q.l0[1]) / dv * (q.Y1 - q.Y0);
        return [Math.min(xa, xb), Math.min(ya, yb), Math.max(xa, xb), Math.max(ya, yb)];
    };
    function cut(a, b) { return [Math.max(a[0], b[0]), Math.max(a[1], b[1]), Math.min(a[2], b[2]), Math.min(a[3], b[3])]; }
    function area(r) { return Math.max(0, r[2] - r[0]) * Math.max(0, r[3] - r[1]); }
    /* A rectangle less another: up to four pieces (bands above and below, sides between). */
    function subtract(p, o, out) {
        var i = cut(p, o);
        if (area(i) <= 0) { out.push(p); return; }
        if (i[1] > p[1]) out.push([p[0], p[1], p[2], i[1]]);
        if (i[3] < p[3]) out.push([p[0], i[3], p[2], p[3]]);
        if (i[0] > p[0]) out.push([p[0], i[1], i[0], i[3]]);
        if (i[2] < p[2]) out.push([i[2], i[1], p[2], i[3]]);
    }
    /* From the top item down: each upright quad is cut to where its image has anything and to the canvas,
       less what the opaque items above it cover (the largest few of them). */
    G.hide = function() {
        var W = G.canvas.width, H = G.canvas.height, screen = [0, 0, W, H], items = G.items, occ = [];
        for (var n = items.length - 1; n >= 0; --n) {
            var q = items[n], sh = q.shape;
            if (!q.aa) continue;
            var r = cut([q.X0, q.Y0, q.X1, q.Y1], screen);
            if (sh && sh.box) { var bx = G.span(q, sh.box[0], sh.box[1], sh.box[2], sh.box[3]); if (bx) r = cut(r, bx); }
            var pieces = area(r) > 0 ? [r] : [];
            for (var k = 0; k < occ.length && pieces.length && pieces.length < 32; ++k) {
                var next = [];
                pieces.forEach(function(p) { subtract(p, occ[k], next); });
                pieces = next;
            }
            q.pieces = pieces;
            if (!sh || q.a < 1 || !pieces.length) continue;
            var core = sh.solid ? [q.X0, q.Y0, q.X1, q.Y1] : sh.core && G.span(q, sh.core[0], sh.core[1], sh.core[2], sh.core[3]);
            if (!core) continue;
            core = cut(core, screen);
            var size = area(core);
            if (size < W * H / 100) continue;
            if (occ.length < 8) { occ.push(core); continue; }
            var least = 0;
            for (k = 1; k < occ.length; ++k) if (area(occ[k]) < area(occ[least])) least = k;
            if (area(occ[least]) < size) occ[least] = core;
        }
    };
    /* A translucent fill over the whole canvas (the dim behind a panel) is not drawn: what lies under it,
       and the background, take its colour instead (colour × (1 − a) + its colour × a, as blending would). */
    G.fold = function() {
        var W = G.canvas.width, H = G.canvas.height, items = G.items, kept = 0;
        for (var n = 0; n < items.length; ++n) {
            var d = items[n];
            if (d.mode === 2 && d.aa && d.a < 1 && d.X0 <= 0 && d.Y0 <= 0 && d.X1 >= W && d.Y1 >= H) {
                var k = 1 - d.a, dc = [d.r * d.a, d.g * d.a, d.b * d.a];
                for (var i = 0; i < kept; ++i) {
                    var q = items[i];
                    q.r *= k; q.g *= k; q.b *= k;
                    q.add = [q.add[0] * k + dc[0], q.add[1] * k + dc[1], q.add[2] * k + dc[2]];
                }
                G.bg = [G.bg[0] * k + dc[0], G.bg[1] * k + dc[1], G.bg[2] * k + dc[2]];
                continue;
            }
            items[kept++] = d;
        }
        items.length = kept;
    };
    G.flush = function() {
        if (!G.count) return;
        gl.bufferSubData(gl.ARRAY_BUFFER, 0, G.data, 0, G.count * 4 * FLOATS);
        gl.drawElements(gl.TRIANGLES, G.count * 6, gl.UNSIGNED_SHORT, 0);
        G.stats.draws++;
        G.count = 0;
    };
    /* One quad: corners a, b (top), c, d (bottom) as [x, y]; local coordinates l0 at a, l1 at d. */
    G.emit = function(P, l0, l1, q) {
        if (G.count >= QUADS) G.flush();
        var o = G.count * 4 * FLOATS, D = G.data, rect = q.rect;
        var L = [[l0[0], l0[1]], [l1[0], l0[1]], [l0[0], l1[1]], [l1[0], l1[1]]];
        for (var i = 0; i < 4; ++i) {
            D[o] = P[i][0]; D[o + 1] = P[i][1]; D[o + 2] = L[i][0]; D[o + 3] = L[i][1];
            D[o + 4] = rect[0]; D[o + 5] = rect[1]; D[o + 6] = rect[2]; D[o + 7] = rect[3];
            D[o + 8] = q.r; D[o + 9] = q.g; D[o + 10] = q.b; D[o + 11] = q.a;
            D[o + 12] = q.add[0]; D[o + 13] = q.add[1]; D[o + 14] = q.add[2];
            o += FLOATS;
        }
        G.count++;
    };
    /* The frame's items in order, batched until the texture changes (fills keep whichever is bound).
       Behind the page's cover nothing is drawn, but images are still asked for, so they are ready. */
    G.draw = function() {
        if (Module['hhHidden'] && Module['hhHidden']()) { G.items.length = 0; return; }
        var S = G.stats = { items: G.items.length, quads: 0, pixels: 0, sampled: 0, draws: 0 };
        G.fold();
        G.hide();
        gl.clearColor(G.bg[0], G.bg[1], G.bg[2], 1);
        gl.clear(gl.COLOR_BUFFER_BIT);
        G.count = 0;
        G.tex = null;
        var prog = null, blend = true;
        gl.enable(gl.BLEND);
        G.items.forEach(function(q) {
            if (q.pieces && !q.pieces.length) return;
            var pr = G.progs[q.mode];
            if (pr !== prog) {
                G.flush();
                gl.useProgram(pr.p);
                gl.uniform2f(pr.uSize, G.canvas.width, G.canvas.height);
                prog = pr;
                G.tex = null;
            }
            if (q.page && G.tex !== q.page.tex) {
                G.flush();
                gl.bindTexture(gl.TEXTURE_2D, q.page.tex);
                gl.uniform2f(pr.uTexel, 1 / q.page.w, 1 / q.page.h);
                G.tex = q.page.tex;
            }
            /* What is opaque is written, not blended: cheaper for the emulated GPU (a quarter, for a fill). */
            var bl = !(q.a >= 1 && q.shape && q.shape.solid);
            if (bl !== blend) {
                G.flush();
                if (bl) gl.enable(gl.BLEND); else gl.disable(gl.BLEND);
                blend = bl;
            }
            var px = 0;
            if (!q.pieces) {
                var P = q.pts;
                G.emit(P, q.l0, q.l1, q);
                px = Math.abs((P[1][0] - P[0][0]) * (P[2][1] - P[0][1]) - (P[1][1] - P[0][1]) * (P[2][0] - P[0][0]));
                S.quads++;
            } else {
                var du = (q.l1[0] - q.l0[0]) / (q.X1 - q.X0), dv = (q.l1[1] - q.l0[1]) / (q.Y1 - q.Y0);
                q.pieces.forEach(function(p) {
                    var a = [q.l0[0] + (p[0] - q.X0) * du, q.l0[1] + (p[1] - q.Y0) * dv];
                    var b = [q.l0[0] + (p[2] - q.X0) * du, q.l0[1] + (p[3] - q.Y0) * dv];
                    G.emit([[p[0], p[1]], [p[2], p[1]], [p[0], p[3]], [p[2], p[3]]], a, b, q);
                    px += area(p);
                    S.quads++;
                });
            }
            S.pixels += px;
            if (q.mode !== 2) S.sampled += px;
        });
        G.flush();
        G.items.length = 0;
        /* For the browser tests (quoted: names the minifier keeps). */
        Module['hhDrawStats'] = { 'quads': S.quads, 'draws': S.draws, 'pixels': S.pixels, 'sampled': S.sampled,
                                  'waiting': G.waiting };
    };
    /* The glyph atlas: characters drawn white at one size, measured once. */
    G.glyphPage = function() {
        var g = G.glyphs = { page: G.page(1024, 1024), map: {}, x: 0, y: 0, row: 0, px: 64 };
        g.canvas = document.createElement('canvas');
        g.ctx = g.canvas.getContext('2d', { 'willReadFrequently': true });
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
    c.addEventListener('webglcontextlost', function(e) { e.preventDefault(); G.lost = true; G.items.length = 0; }, false);
    c.addEventListener('webglcontextrestored', function() { G.lost = false; G.tex = null; G.cur = null; G.setup(); }, false);
    try {
        var face = new FontFace('HammerHouse', FS.readFile(G.assets + '/fonts/DejaVuSans-Bold.ttf'));
        /* Between frames: no recorded quad still uses the old glyphs' texture. */
        face.load().then(function(f) {
            document.fonts.add(f);
            G.font = 'HammerHouse, sans-serif';
            if (G.glyphs && !G.lost) gl.deleteTexture(G.glyphs.page.tex);
            G.glyphs = null;
        }, function() { });
    } catch (e) { }
    return 1;
});

EM_JS(void, hh_gl_begin, (float r, float g, float b), {
    var G = Module.hhGl;
    if (!G || G.lost) return;
    var gl = G.gl;
    gl.viewport(0, 0, G.canvas.width, G.canvas.height);
    gl.bindVertexArray(G.vao);
    gl.bindBuffer(gl.ARRAY_BUFFER, G.vbo);
    G.bg = [r, g, b];
    G.waiting = 0;
    G.items.length = 0;
    G.cur = null;
    G.frame = (G.frame || 0) + 1;
});

EM_JS(void, hh_gl_end, (), {
    var G = Module.hhGl;
    if (!G || G.lost) return;
    G.draw();
    if (G.frame % 300 === 0) G.sweep();
});

/* 1 drawn, 0 still loading, -1 no such image (the caller fills its colour). */
EM_JS(int, hh_gl_image, (const char* path, float cx, float cy, float w, float h, float rot, int flipX, int flipY,
                         float r, float g, float b, float a, int mode, float tileW, float tileH, float offset), {
    var G = Module.hhGl;
    if (!G || G.lost) return 1;
    var name = UTF8ToString(path), e = G.entry(name);
    if (e === 0) G.waiting++;
    if (e === 0 || e === -1) return e;
    var rad = rot * Math.PI / 180, cos = Math.cos(rad), sin = Math.sin(rad);
    var hw = w / 2, hh = h / 2, sh = e.shape;
    if (sh && sh.flat) {
        var fc = sh.flat, fa = a * fc[3];
        G.box(cx, cy, cos, sin, -hw, -hh, hw, hh, [0, 0], [1, 1], e.rect, r * fc[0], g * fc[1], b * fc[2], fa, 2,
              fa >= 1 ? { solid: true } : null);
        return 1;
    }
    G.use(e.page);
    var u0 = flipX ? 1 : 0, u1 = flipX ? 0 : 1, v0 = flipY ? 1 : 0, v1 = flipY ? 0 : 1;
    var W = G.canvas.width, H = G.canvas.height, upright = cos === 1 && sin === 0;
    G.under = !G.items.length && sh && sh.solid && sh.parts && a >= 1 && upright &&
              cx - hw <= 0 && cy - hh <= 0 && cx + hw >= W && cy + hh >= H;
    if (mode === 1 && tileW >= 1 && tileH >= 1) {
        var cut = name.lastIndexOf('/'), l1 = [offset + w / tileW, h / tileH];
        if (e.tiles) G.use(G.whole(G.folders[name.substring(0, Math.max(cut, 0))], e));
        else if (sh && sh.parts && upright) G.repeat(cx, cy, -hw, -hh, hw, hh, [offset, 0], l1, e, r, g, b, a);
        if (e.tiles || !sh || !sh.parts || !upright)
            G.box(cx, cy, cos, sin, -hw, -hh, hw, hh, [offset, 0], l1, e.rect, r, g, b, a, 1, sh && sh.solid ? sh : null);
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
            G.piece(cx, cy, cos, sin, xs[i], ys[j], xs[i + 1], ys[j + 1], [uA, vA], [uB, vB], e, r, g, b, a);
        }
    } else {
        G.piece(cx, cy, cos, sin, -hw, -hh, hw, hh, [u0, v0], [u1, v1], e, r, g, b, a);
    }
    G.later.forEach(function(t) { G.box.apply(null, t); });
    G.later = [];
    G.under = false;
    return 1;
});

EM_JS(void, hh_gl_rect, (float cx, float cy, float w, float h, float rot, float r, float g, float b, float a), {
    var G = Module.hhGl;
    if (!G || G.lost) return;
    var rad = rot * Math.PI / 180;
    G.box(cx, cy, Math.cos(rad), Math.sin(rad), -w / 2, -h / 2, w / 2, h / 2, [0, 0], [1, 1], [0, 0, 0, 0], r, g, b, a, 2,
          a >= 1 ? { solid: true } : null);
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
        if (e.adv > 0) G.box(0, 0, 1, 0, x0, y0, x0 + e.w * k, y0 + e.h * k, [0, 0], [1, 1], e.rect, r, g, b, a, 0, null);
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
