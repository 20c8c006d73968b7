// The page in Debian's Chromium, as a child on a landscape phone meets it:
// autoplay through every scene with a picture of each, pictures of every
// scene compared between WebGL 2, Canvas 2D and the desktop program, a touch
// game from the consent panel to a jump and a reload, the system back key,
// the wake lock, a new build at the next start, and a start without a network
// from the service worker. Prints the page's figures (a first visit's bytes on
// the wire and ready to tap on a throttled link, frame rates of phones and
// tablets beside trivial pages).
// Usage: node browser_test.mjs [PAGE_DIR] [SHOTS_DIR] [DESKTOP_PROGRAM]
import { chromium } from 'playwright-core';
import { spawn } from 'node:child_process';
import crypto from 'node:crypto';
import http from 'node:http';
import os from 'node:os';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const PAGE = path.resolve(process.argv[2] || path.join(here, '../../build/web/page'));
const SHOTS = path.resolve(process.argv[3] || path.join(here, '../../build/web/screenshots'));
const DESKTOP = path.resolve(process.argv[4] || path.join(here, '../../build/default/hammerhouse'));
const PHONE = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
// The scenes of the chain, as the page ships them.
// The chain in playing order, from the game's chain list (lines without "apart").
const SCENES = fs.readFileSync(path.join(here, '../../src/scenes/chain.txt'), 'utf8').split('\n')
  .map(l => l.replace(/#.*/, '').trim().split(/\s+/)).filter(w => w[0] && w[2] !== 'apart').map(w => w[0]);
const LAST = SCENES[SCENES.length - 1];  // where a round of autoplay ends

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.json': 'application/json', '.png': 'image/png', '.data': 'application/octet-stream' };

// The page as a web host serves it: gzip where the browser takes it, an ETag
// that lets a browser ask whether its copy is current (304, no body). It
// counts what it sends: every byte written to its sockets (wire), and each
// file's body once (files). With `link` ({ rate in bytes/s, latency in ms})
// all its answers share one link of that speed: each starts after the
// latency, and their bodies take turns on the link.
function serve(dir, link) {
  const zipped = new Map(), sockets = new Set(), files = new Map();
  const streams = [];
  let ticker = null, last = 0;
  function pump() {
    const now = Date.now();
    let budget = (now - last) * link.rate / 1000;
    last = now;
    while (budget >= 1 && streams.length) {
      const st = streams[0], n = Math.min(Math.floor(budget), st.body.length - st.at, 4096);
      st.res.write(st.body.subarray(st.at, st.at + n));
      st.at += n;
      budget -= n;
      streams.shift();
      if (st.at < st.body.length) streams.push(st); else st.res.end();
    }
    if (!streams.length) { clearInterval(ticker); ticker = null; }
  }
  function send(res, status, headers, body) {
    if (!link) { res.writeHead(status, headers); res.end(body); return; }
    setTimeout(() => {
      res.writeHead(status, headers);
      if (!body || !body.length) { res.end(); return; }
      streams.push({ res, body, at: 0 });
      if (!ticker) { last = Date.now(); ticker = setInterval(pump, 10); }
    }, link.latency);
  }
  const server = http.createServer((req, res) => {
    let rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.join(dir, path.normalize(rel));
    if (!file.startsWith(dir + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      send(res, 404, {}, null); return;
    }
    const headers = { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' };
    let body = fs.readFileSync(file);
    if (/\bgzip\b/.test(req.headers['accept-encoding'] || '') && path.extname(file) !== '.png') {
      const st = fs.statSync(file), key = `${file}:${st.mtimeMs}:${st.size}`;  // a file published again is zipped again
      if (!zipped.has(key)) zipped.set(key, zlib.gzipSync(body, { level: 9 }));
      body = zipped.get(key);
      headers['Content-Encoding'] = 'gzip';
    }
    headers['ETag'] = '"' + crypto.createHash('sha1').update(body).digest('hex').slice(0, 16) + '"';
    if (req.headers['if-none-match'] === headers['ETag']) { send(res, 304, { ETag: headers['ETag'] }, null); return; }
    files.set(rel, body.length);
    send(res, 200, headers, body);
  });
  server.on('connection', s => sockets.add(s));
  // Bytes sent so far, and the files' bodies, each once.
  server.count = () => ({ wire: [...sockets].reduce((n, s) => n + s.bytesWritten, 0),
                          files: [...files.values()].reduce((n, b) => n + b, 0) });
  return new Promise(ok => server.listen(0, '127.0.0.1', () => ok(server)));
}
const base = server => `http://127.0.0.1:${server.address().port}/`;

async function waitFor(what, fn, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const v = await fn();
    if (v) return v;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await new Promise(r => setTimeout(r, 100));
  }
}

// Where the game draws an object, in CSS pixels: {x, y, live} or null.
async function where(page, name) {
  const s = await page.evaluate(n => window.Module && Module.ccall ? Module.ccall('hh_where', 'string', ['string'], [n]) : '', name);
  if (!s) return null;
  const [x, y, live] = s.split(',').map(Number);
  return { x, y, live: live === 1 };
}
const scene = page => page.evaluate(() => window.Module && Module.ccall ? Module.ccall('hh_scene', 'string', [], []) : '');
const ready = page => waitFor('the page to be ready', () => page.evaluate(() => window.hhReady), 60);

// Taps an object once it takes taps, is on screen and has come to rest.
async function tapObject(page, name) {
  let last = null;
  const p = await waitFor(`"${name}" to take taps`, async () => {
    const w = await where(page, name), vp = page.viewportSize();
    const still = w && last && Math.abs(w.x - last.x) < 0.5 && Math.abs(w.y - last.y) < 0.5;
    last = w;
    return still && w.live && w.x > 0 && w.y > 0 && w.x < vp.width && w.y < vp.height && w;
  }, 20);
  await page.touchscreen.tap(p.x, p.y);
  return p;
}
// Where a button rests once it takes taps.
async function tapObjectPlace(page, name) {
  let last = null;
  return waitFor(`"${name}" to rest`, async () => {
    const w = await where(page, name);
    const still = w && last && Math.abs(w.x - last.x) < 0.5 && Math.abs(w.y - last.y) < 0.5;
    last = w;
    return still && w.live && w;
  }, 20);
}
// A button may answer only once its panel has settled: a child taps again until it does.
async function pressUntil(page, name, done) {
  await waitFor(`"${name}" to answer`, async () => {
    if (await done()) return true;
    await tapObject(page, name);
    await page.waitForTimeout(700);
    return done();
  }, 30);
}
// Holds a finger on an object once it rests, for `ms` milliseconds of the page's time.
async function holdObject(page, name, ms) {
  const p = await tapObjectPlace(page, name);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: p.x, y: p.y }] });
  await page.waitForTimeout(ms);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}
async function tapPlay(page) {
  const box = await waitFor('the play button', () => page.locator('#play').boundingBox(), 10);
  // The browser's mouse events made of this tap must not reach the game under the cover: they
  // would press whatever the menu shows in the middle (its privacy notice's button).
  await page.evaluate(() => {
    window.hhCoverLeaks = 0;
    const canvas = document.getElementById('canvas');
    for (const type of ['mousedown', 'mouseup'])
      canvas.addEventListener(type, () => { window.hhCoverLeaks++; }, { capture: true, once: true });
  });
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  await page.waitForTimeout(100);
  const leaks = await page.evaluate(() => window.hhCoverLeaks);
  if (leaks) throw new Error(`the play tap reached the game as ${leaks} mouse event(s)`);
}

// Display frames a second over two seconds, and the canvas size they were
// drawn at; with `detail`, also the 99th percentile frame time and the
// canvases sampled from textures in the last frame, as numbers.
async function frameRate(page, detail) {
  const [fps, p99] = await page.evaluate(() => new Promise(done => {
    const times = []; const t0 = performance.now(); let last = t0;
    const step = now => {
      times.push(now - last); last = now;
      if (now - t0 < 2000) requestAnimationFrame(step);
      else { times.sort((a, b) => a - b); done([times.length * 1000 / (now - t0), times[Math.floor(times.length * 0.99)]]); }
    };
    requestAnimationFrame(step);
  }));
  // The WebGL painter's last frame: how much it drew, and how much of that from textures.
  const st = await page.evaluate(() => {
    const c = document.querySelector('canvas'), s = window.Module && Module.hhDrawStats;
    return c ? { w: c.width, h: c.height, pixels: s && s.pixels, sampled: s && s.sampled } : null;
  });
  const n = st ? st.w * st.h : 0;
  const px = !st ? '' : st.w + 'x' + st.h + (st.sampled !== undefined && st.pixels !== undefined
    ? `; ${(st.pixels / n).toFixed(2)} canvases of pixels, ${(st.sampled / n).toFixed(2)} from textures` : '');
  const text = `${fps.toFixed(1)} frames a second` + (detail ? `, p99 ${p99.toFixed(0)} ms` : '') + (px ? ` (drawn at ${px})` : '');
  return detail ? { text, fps, p99, sampled: st && st.sampled !== undefined ? st.sampled / n : NaN, width: st ? st.w : 0 } : text;
}
const setSpeed = (page, steps) => page.evaluate(n => Module.ccall('hh_set_speed', null, ['number'], [n]), steps);

// Errors and warnings (WebGL's own among them) are faults of the page.
function watch(page) {
  const log = { lines: [], errors: [] };
  page.on('console', m => (m.type() === 'error' || m.type() === 'warning' ? log.errors : log.lines).push(m.text()));
  page.on('pageerror', e => log.errors.push(String(e)));
  return log;
}

const results = [];
let current = null;  // the page under test, pictured when a test fails
// HH_BROWSER_ONLY=WORD runs only the tests whose names hold WORD (the ceiling is always measured).
const only = process.env.HH_BROWSER_ONLY;
async function test(name, body) {
  if (only && !name.includes(only) && !name.startsWith('the ceiling')) return;
  const t0 = Date.now();
  try {
    await body();
    results.push([name, 'ok']);
    console.log(`ok    ${name} (${((Date.now() - t0) / 1000).toFixed(1)} s)`);
  } catch (e) {
    results.push([name, 'FAILED']);
    console.log(`FAIL  ${name}: ${e.message}`);
    const shot = path.join(SHOTS, `FAILED-${results.length}.png`);
    if (current && await current.screenshot({ path: shot }).catch(() => null)) console.log(`      picture: ${shot}`);
  }
}
function check(cond, what) { if (!cond) throw new Error(what); }

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
         '--disable-default-apps', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--ignore-gpu-blocklist',
         '--autoplay-policy=no-user-gesture-required'],
});
const server = await serve(PAGE);
fs.mkdirSync(SHOTS, { recursive: true });

await test('the ceiling: frame rates of trivial pages in this browser (844x390, 3x)', async () => {
  const ctx = await browser.newContext(PHONE);
  const page = current = await ctx.newPage();
  await page.setContent('<!doctype html><meta name="viewport" content="width=device-width"><body style="margin:0">');
  await page.waitForTimeout(1000);  // the first frames of a new page come slower
  console.log(`      a blank page: ${await frameRate(page)}`);
  // A canvas as large as the game's, cleared every frame: what presenting it costs.
  await page.setContent(`<!doctype html><meta name="viewport" content="width=device-width"><body style="margin:0">
    <canvas style="position:fixed;width:100vw;height:100vh"></canvas><script>
    const c = document.querySelector('canvas'); c.width = innerWidth * Math.min(devicePixelRatio, 2); c.height = innerHeight * Math.min(devicePixelRatio, 2);
    const gl = c.getContext('webgl2', { alpha: false, antialias: false });
    (function f() { gl.clearColor(0.5, 0.8, 1, 1); gl.clear(gl.COLOR_BUFFER_BIT); requestAnimationFrame(f); })();
    </script>`);
  await page.waitForTimeout(1000);
  console.log(`      a page clearing a WebGL canvas: ${await frameRate(page)}`);
  await ctx.close();
});

await test(`autoplay on a landscape phone reaches ${LAST}, a picture of every scene`, async () => {
  const ctx = await browser.newContext(PHONE);
  const page = current = await ctx.newPage();
  const log = watch(page);
  await page.goto(base(server) + '?autoplay&speed=32');
  const seen = [];
  await waitFor(`autoplay to reach ${LAST}`, async () => {
    for (const line of log.lines) {
      const m = /^autoplay: (\S+) at/.exec(line);
      if (m && !seen.includes(m[1])) {
        seen.push(m[1]);
        await page.screenshot({ path: path.join(SHOTS, `${String(seen.length).padStart(2, '0')}-${m[1]}.png`) });
        if (m[1] === 'Scene3') {  // a construction scene, played at a child's pace for its frame rate
          await setSpeed(page, 0);
          await page.waitForTimeout(3000);
          console.log(`      ${await frameRate(page)} in Scene3 played by autoplay (844x390, 3x)`);
          await setSpeed(page, 32);
        }
      }
    }
    return seen.includes(LAST);
  }, 120);
  console.log('      scenes: ' + seen.join(' '));
  // The finished house stays on screen: autoplay's end is no goodbye.
  await page.waitForTimeout(3000);
  const goodbye = await page.evaluate(() => !document.querySelector('#again').classList.contains('hidden'));
  check(!goodbye, `the goodbye came up after autoplay reached ${LAST}`);
  check(await scene(page) === LAST, `autoplay left ${LAST} for "${await scene(page)}"`);
  // The finished house is kept in the page's storage, a record the menu draws it from.
  const houses = await page.evaluate(() => JSON.parse(localStorage.getItem('hammerhouse.houses') || '[]'));
  check(houses.length === 1 && /^#[0-9a-f]{6}$/.test(houses[0].front) && /^#[0-9a-f]{6}$/.test(houses[0].walls) &&
        houses[0].decorations.length === 9, 'the finished house is kept: ' + JSON.stringify(houses));
  check(log.errors.length === 0, 'errors in the console: ' + log.errors.slice(0, 5).join(' | '));
  await ctx.close();
});

// The closing scene's arrow leads nowhere: its retry button must start a new house.
await test('touch: the closing scene is no dead end (its arrow stays, retry starts a new house)', async () => {
  const ctx = await browser.newContext(PHONE);
  const page = current = await ctx.newPage();
  const log = watch(page);
  await page.goto(base(server) + '?scene=Scene7');
  await ready(page);
  await tapPlay(page);
  // The arrow bobs once it is in: tapped where it is, not once it rests.
  await waitFor('the arrow to take taps', async () => {
    const w = await where(page, 'next'), vp = page.viewportSize();
    return w && w.live && w.x > 0 && w.y > 0 && w.x < vp.width && w.y < vp.height && w;
  }, 20);
  await page.waitForTimeout(1500);  // past its bounce
  const now = await where(page, 'next');
  await page.touchscreen.tap(now.x, now.y);
  await page.waitForTimeout(1000);
  check(await scene(page) === 'Scene7', 'the arrow left the closing scene');
  await tapObject(page, 'retry');
  await waitFor('Scene2 after a tap on retry', async () => (await scene(page)) === 'Scene2', 20);
  check(log.errors.length === 0, 'errors in the console: ' + log.errors.slice(0, 5).join(' | '));
  await ctx.close();
});

await test('calm motion: a browser that asks for less motion gets it (the arrow stands still)', async () => {
  for (const reducedMotion of ['reduce', 'no-preference']) {
    const ctx = await browser.newContext({ ...PHONE, reducedMotion });
    const page = current = await ctx.newPage();
    const log = watch(page);
    await page.goto(base(server) + '?scene=Scene7');
    await ready(page);
    await tapPlay(page);
    await waitFor('the arrow to come in', async () => {
      const w = await where(page, 'next'), vp = page.viewportSize();
      return w && w.live && w.x > 0 && w.x < vp.width;
    }, 20);
    await page.waitForTimeout(3000);  // past its arrival
    const xs = [];
    for (let i = 0; i < 15; ++i) { xs.push((await where(page, 'next')).x); await page.waitForTimeout(100); }
    const swing = Math.max(...xs) - Math.min(...xs);
    const stored = await page.evaluate(() => localStorage.getItem('hammerhouse.settings') || '');
    console.log(`      ${reducedMotion}: the arrow moves ${swing.toFixed(1)} px in 1.5 s; settings ${stored.replace(/\s+/g, ' ')}`);
    const calm = /"ReducedMotion":\s*1/.test(stored);
    check(calm === (reducedMotion === 'reduce'), `${reducedMotion}: calm motion ${calm ? 'on' : 'off'}`);
    check(calm ? swing < 0.5 : swing > 2, `${reducedMotion}: the arrow moved ${swing.toFixed(1)} px`);
    check(log.errors.length === 0, 'errors in the console: ' + log.errors.slice(0, 5).join(' | '));
    await ctx.close();
  }
});

// The pictures the desktop program takes headless of each scene (3 s into it
// and 12 s, in play), at the page's canvas size.
const SMALL = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 1 };
function headlessPictures(scene, dir) {
  return new Promise((done, fail) => {
    const data = fs.mkdtempSync(path.join(os.tmpdir(), 'hh-pictures-'));
    const p = spawn(DESKTOP, ['--headless', '--scene', scene, '--autoplay', '--screenshot-dir', dir, '--screen', '844x390',
                              '--data-dir', data], { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '', err = '';
    const end = why => { clearTimeout(timer); p.kill(); fs.rmSync(data, { recursive: true, force: true }); why ? fail(new Error(why)) : done(); };
    const timer = setTimeout(() => end(`${scene}: the desktop program took no pictures within 60 s`), 60000);
    p.stdout.on('data', d => { out += d; if (out.includes(`/${scene}-play.png`)) end(); });
    p.stderr.on('data', d => { err += d; });
    // The last scene ends the run, maybe before its picture in play.
    p.on('exit', code => end(code === 0 && out.includes(`/${scene}.png`) ? null
                                           : `${scene}: the desktop program ended (${code}) before its pictures: ${err.slice(0, 300)}`));
  });
}

// The page held (?pictures) at each of those two moments, once its images are in: pictures of its canvas.
const moments = scene => [scene, scene + '-play'];
async function pagePictures(ctx, scene, query, dir, names) {
  const page = current = await ctx.newPage();
  const log = watch(page);
  await page.goto(base(server) + `?scene=${scene}&autoplay&speed=8&pictures${query}`);
  for (const name of names) {
    await waitFor(`${name} in the page`, () => page.evaluate(n => window.hhPicture === n, name), 60);
    await waitFor(`${name}'s images and font`, () => page.evaluate(() => new Promise(done => {
      let n = 0;
      const f = () => {
        const s = window.Module && Module.hhDrawStats;
        if (!s || s.waiting || !document.fonts.check('12px HammerHouse')) return done(false);
        if (++n < 3) requestAnimationFrame(f); else done(true);
      };
      requestAnimationFrame(f);
    })), 30);
    await page.screenshot({ path: path.join(dir, name + '.png') });
    await page.evaluate(() => Module.ccall('hh_resume', null, [], []));
  }
  check(log.errors.length === 0, `${scene}${query}: ${log.errors.slice(0, 3).join(' | ')}`);
  await page.close();
}

// How far two pictures of the same size lie apart: the share of pixels whose
// largest channel differs by more than 64 of 255, and the mean difference.
async function compare(page, a, b, diffFile) {
  const r = await page.evaluate(async ([a, b]) => {
    const read = async b64 => {
      const img = await createImageBitmap(new Blob([Uint8Array.from(atob(b64), c => c.charCodeAt(0))], { type: 'image/png' }));
      const c = new OffscreenCanvas(img.width, img.height), x = c.getContext('2d', { willReadFrequently: true });
      x.drawImage(img, 0, 0);
      return x.getImageData(0, 0, img.width, img.height);
    };
    const [p, q] = [await read(a), await read(b)];
    if (p.width !== q.width || p.height !== q.height) return { size: `${p.width}x${p.height} vs ${q.width}x${q.height}` };
    const out = new ImageData(p.width, p.height);
    let far = 0, sum = 0;
    for (let i = 0; i < p.data.length; i += 4) {
      const d = Math.max(Math.abs(p.data[i] - q.data[i]), Math.abs(p.data[i + 1] - q.data[i + 1]), Math.abs(p.data[i + 2] - q.data[i + 2]));
      sum += d;
      if (d > 64) { far++; out.data[i] = 255; } else out.data[i] = out.data[i + 1] = out.data[i + 2] = p.data[i + 1] / 3;
      out.data[i + 3] = 255;
    }
    const c = new OffscreenCanvas(p.width, p.height);
    c.getContext('2d').putImageData(out, 0, 0);
    const png = new Uint8Array(await (await c.convertToBlob()).arrayBuffer());
    let bin = '';
    for (let i = 0; i < png.length; i += 8192) bin += String.fromCharCode(...png.subarray(i, i + 8192));
    return { far: far / (p.width * p.height), mean: sum / (p.width * p.height), diff: btoa(bin) };
  }, [fs.readFileSync(a).toString('base64'), fs.readFileSync(b).toString('base64')]);
  if (r.size) return r;
  fs.writeFileSync(diffFile, Buffer.from(r.diff, 'base64'));
  return r;
}

// A picture may differ from another in at most this share of its pixels (by
// more than 64 of 255 in a channel: edges of text and of scaled art, which
// each painter filters its own way).
const FAR = { canvas2d: 0.02, headless: 0.03, tiles: 0.002 };
// Pictures whose game differs from the desktop program's, not its painting:
// printed, not failed.
const KNOWN = { 'Minigame-play': 'the desktop run has a banner ad loaded, and its clouds stand elsewhere',
                'Scene7': 'the desktop run has a banner ad loaded' };
await test('every scene pictured alike by WebGL 2, Canvas 2D and the desktop program at the same frame', async () => {
  check(fs.existsSync(DESKTOP), `no desktop program at ${DESKTOP} (build it: cmake --build --preset default)`);
  const dir = path.join(SHOTS, 'pictures');
  const dirs = {};
  for (const k of ['headless', 'webgl', 'canvas2d', 'webgl-2048', 'webgl-gpu', 'diff']) {
    dirs[k] = path.join(dir, k);
    fs.rmSync(dirs[k], { recursive: true, force: true });
    fs.mkdirSync(dirs[k], { recursive: true });
  }
  await Promise.all(SCENES.map(s => headlessPictures(s, dirs.headless)));
  const ctx = await browser.newContext(SMALL);
  const gl = await browser.newContext(SMALL);
  // A context that allows textures of 2048 at most: the largest images are drawn in tiles.
  const tiny = await browser.newContext(SMALL);
  await tiny.addInitScript(() => {
    const get = WebGL2RenderingContext.prototype.getParameter;
    WebGL2RenderingContext.prototype.getParameter = function(p) { return p === this.MAX_TEXTURE_SIZE ? 2048 : get.call(this, p); };
  });
  // A context that says it runs on a real GPU: images are drawn whole, not cut into parts.
  const gpu = await browser.newContext(SMALL);
  await gpu.addInitScript(() => {
    const get = WebGL2RenderingContext.prototype.getParameter;
    WebGL2RenderingContext.prototype.getParameter = function(p) {
      return p === 0x9246 || p === this.RENDERER ? 'ANGLE (Test GPU)' : get.call(this, p);
    };
  });
  const taken = s => moments(s).filter(n => fs.existsSync(path.join(dirs.headless, n + '.png')));
  for (const s of SCENES) {
    await pagePictures(gl, s, '', dirs.webgl, taken(s));
    await pagePictures(ctx, s, '&canvas2d', dirs.canvas2d, taken(s));
  }
  for (const s of ['Scene3', 'Scene6']) await pagePictures(tiny, s, '', dirs['webgl-2048'], taken(s));
  for (const s of ['Scene1', 'Minigame', 'Scene6']) await pagePictures(gpu, s, '', dirs['webgl-gpu'], taken(s));
  const cmp = await ctx.newPage();
  const faults = [];
  const rows = [];
  for (const s of SCENES) for (const name of taken(s)) {
    const file = k => path.join(dirs[k], name + '.png');
    const row = [];
    for (const [k, limit] of [['canvas2d', FAR.canvas2d], ['headless', FAR.headless], ['webgl-2048', FAR.tiles], ['webgl-gpu', FAR.tiles]]) {
      if (!fs.existsSync(file(k))) continue;
      const r = await compare(cmp, file('webgl'), file(k), path.join(dirs.diff, `${name}-${k}.png`));
      if (r.size) { faults.push(`${name}: WebGL ${r.size} (${k})`); continue; }
      row.push(`${k} ${(r.far * 100).toFixed(2)} % (mean ${r.mean.toFixed(1)})`);
      if (k === 'headless' && KNOWN[name]) row.push(`not compared: ${KNOWN[name]}`);
      else if (r.far > limit) faults.push(`${name}: ${(r.far * 100).toFixed(2)} % of the pixels differ from ${k} (at most ${limit * 100} %)`);
    }
    rows.push(`      ${name.padEnd(15)} WebGL against ${row.join(', ')}`);
  }
  console.log(rows.join('\n'));
  await Promise.all([ctx.close(), gl.close(), tiny.close(), gpu.close()]);
  check(!faults.length, faults.join('; ') + ` (pictures in ${dir})`);
});

await test('touch: consent, privacy OK, Play, a jump, and a reload', async () => {
  const ctx = await browser.newContext(PHONE);
  const page = current = await ctx.newPage();
  const log = watch(page);
  await page.goto(base(server));
  await ready(page);
  console.log(`      ready to tap after ${Math.round(await page.evaluate(() => window.hhReady))} ms (local)`);
  await tapPlay(page);
  check(await page.evaluate(() => document.getElementById('cover').classList.contains('hidden')), 'the cover stays');
  await page.waitForTimeout(4000);  // the drawing resolution settles to what the device keeps up with
  console.log(`      ${await frameRate(page)} on the menu with the consent panel (844x390, 3x)`);
  await pressUntil(page, 'acceptbtn', async () => !(await where(page, 'acceptbtn')));
  await pressUntil(page, 'okbtn', async () => !(await where(page, 'okbtn')));
  await pressUntil(page, 'Play', async () => (await scene(page)) === 'Minigame');
  const before = (await waitFor('the runner', () => where(page, 'MainObj'), 10)).y;
  await tapObject(page, 'SingleTap');
  await waitFor('the runner to jump', async () => { const w = await where(page, 'MainObj'); return w && w.y < before - 10; }, 5);

  await page.reload();
  await ready(page);
  await tapPlay(page);
  await waitFor('the menu', async () => (await scene(page)) === 'Scene1', 10);
  await page.waitForTimeout(1500);
  check(!(await where(page, 'acceptbtn')), 'the reload asks for consent again');
  check(log.errors.length === 0, 'errors in the console: ' + log.errors.slice(0, 5).join(' | '));
  await ctx.close();
});

// The colours under a few CSS points of the canvas, read right after the game drew a frame.
const sample = (page, points) => page.evaluate(pts => new Promise(done => requestAnimationFrame(() => {
  const c = document.getElementById('canvas'), k = c.width / c.clientWidth;
  const o = document.createElement('canvas');
  o.width = c.width; o.height = c.height;
  const x = o.getContext('2d');
  x.drawImage(c, 0, 0);
  done(pts.map(p => Array.from(x.getImageData(Math.round(p.x * k), Math.round(p.y * k), 1, 1).data.slice(0, 3))));
})), points);

await test('WebGL 2 and the Canvas 2D fallback draw the consent panel alike', async () => {
  const shots = {};
  for (const q of ['', '?canvas2d']) {
    const ctx = await browser.newContext(PHONE);
    const page = current = await ctx.newPage();
    const log = watch(page);
    await page.goto(base(server) + (q || '?verbose'));
    await ready(page);
    await tapPlay(page);
    const accept = await tapObjectPlace(page, 'acceptbtn');
    await page.waitForTimeout(500);
    const pts = [{ x: accept.x - 25, y: accept.y }, { x: accept.x, y: accept.y - 60 }, { x: 20, y: 380 }, { x: 422, y: 20 }];
    shots[q] = await sample(page, pts);
    check(q || !log.lines.some(l => /Canvas 2D/.test(l)), 'WebGL 2 was not used');
    await page.screenshot({ path: path.join(SHOTS, `painter${q ? '-canvas2d' : '-webgl'}.png`) });
    await ctx.close();
  }
  const a = shots[''], b = shots['?canvas2d'];
  a.forEach((c, i) => {
    const diff = Math.max(...c.map((v, k) => Math.abs(v - b[i][k])));
    check(diff <= 40, `point ${i}: WebGL ${c} vs Canvas 2D ${b[i]}`);
  });
});

await test('voices: only the chosen language\'s are fetched, and one of them is heard from a buffer decoded before', async () => {
  const german = fs.readdirSync(path.join(PAGE, 'voices', 'de')).length;
  // ?lang=de, then the browser's own English (built into the game: nothing to fetch).
  for (const [query, lang] of [['?lang=de&', 'de'], ['?', 'en']]) {
    const ctx = await browser.newContext(PHONE);
    const asked = [];
    ctx.on('request', r => { const m = /\/voices\/([^/]+)\//.exec(new URL(r.url()).pathname); if (m) asked.push(m[1]); });
    const page = current = await ctx.newPage();
    const log = watch(page);
    await page.goto(base(server) + query + 'verbose&scene=Scene2');
    await ready(page);
    await tapPlay(page);  // sound may start from a tap only
    // A construction scene speaks soon after it starts (a cheer, or what to drag when the child waits).
    const cue = /^sound audio\/(?:([^/]+)\/)?(draghere|presshere|random\d+)\.ogg \((\w+); decoded (\w+)\)/;
    const line = await waitFor('a voice cue', () => log.lines.find(l => cue.test(l)), 20);
    const [, folder = 'en', clip, state, when] = cue.exec(line);
    console.log(`      ${lang}: ${asked.length} voice files fetched; heard ${clip} from ${folder === 'en' ? 'the built-in English' : 'voices/' + folder} (${state}; decoded ${when})`);
    check(folder === lang && state === 'running', `${lang}: the cue came from ${folder}, its sound ${state}`);
    // The scene's sounds are decoded while it loads, not on the frame one first plays.
    check(when === 'before', `${lang}: ${clip} was decoded only when it played`);
    check(asked.every(l => l === lang), `${lang}: voices of other languages fetched: ${[...new Set(asked)].join(' ')}`);
    check(asked.length === (lang === 'en' ? 0 : german), `${lang}: ${asked.length} voice files fetched`);
    check(log.errors.length === 0, 'errors in the console: ' + log.errors.slice(0, 5).join(' | '));
    await ctx.close();
  }
});

// What a grown-up chose in an earlier visit stays in the page's storage: the
// chosen language's voices come at the start, and a play-time limit of ten
// minutes rests the game at the end of the menu; a reload comes back to the rest.
await test('grown-ups: the choices kept in the page\'s storage hold after a reload, and the play-time limit rests the game', async () => {
  const ctx = await browser.newContext(PHONE);
  const asked = [];
  ctx.on('request', r => { const m = /\/voices\/([^/]+)\//.exec(new URL(r.url()).pathname); if (m) asked.push(m[1]); });
  const page = current = await ctx.newPage();
  const log = watch(page);
  await page.goto(base(server));
  await ready(page);
  await page.evaluate(() => localStorage.setItem('hammerhouse.settings',
    JSON.stringify({ ConsentSet: 1, Language: 2, ReducedMotion: 1, EasyTouch: 1, PlayMinutes: 10 })));
  asked.length = 0;
  await page.goto(base(server) + '?verbose');
  await ready(page);
  await tapPlay(page);
  await waitFor('the menu', async () => (await scene(page)) === 'Scene1', 10);
  check(asked.length > 0 && asked.every(l => l === 'de'), `voices fetched: ${[...new Set(asked)].join(' ') || 'none'}`);
  await pressUntil(page, 'okbtn', async () => !(await where(page, 'okbtn')));
  await page.evaluate(() => Module.ccall('hh_set_speed', null, ['number'], [64]));
  await waitFor('ten minutes of play', () => log.lines.find(l => l.includes('play time is up')), 90);
  await page.evaluate(() => Module.ccall('hh_set_speed', null, ['number'], [0]));
  await pressUntil(page, 'Play', async () => (await scene(page)) === 'Rest');
  const stored = await waitFor('the rest in the storage', () => page.evaluate(() => {
    const s = JSON.parse(localStorage.getItem('hammerhouse.settings'));
    return s.RestAt !== undefined && s;
  }), 5);
  check(stored.Language === 2 && stored.ReducedMotion === 1 && stored.EasyTouch === 1 && stored.PlayMinutes === 10,
        'stored: ' + JSON.stringify(stored));
  await page.reload();
  await ready(page);
  await tapPlay(page);
  await waitFor('the rest screen after a reload', async () => (await scene(page)) === 'Rest', 10);
  check(!!(await where(page, 'restgear')), 'the rest screen has its gear');
  check(log.errors.length === 0, 'errors in the console: ' + log.errors.slice(0, 5).join(' | '));
  await ctx.close();
});

await test('portrait: a picture asks to turn the device, the game takes no taps', async () => {
  const ctx = await browser.newContext({ ...PHONE, viewport: { width: 390, height: 844 } });
  const page = current = await ctx.newPage();
  await page.goto(base(server));
  await ready(page);
  check(await page.locator('#turn').isVisible(), 'no turn picture');
  await page.screenshot({ path: path.join(SHOTS, 'portrait.png') });
  const box = await page.locator('#play').boundingBox();
  if (box) await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  check(await page.evaluate(() => !document.getElementById('cover').classList.contains('hidden')), 'a tap went through the picture');
  await page.setViewportSize({ width: 844, height: 390 });
  check(!(await page.locator('#turn').isVisible()), 'the picture stays in landscape');
  await ctx.close();
});

// The game's menu, played past the consent and the privacy notice.
async function toMenu(page) {
  await ready(page);
  await tapPlay(page);
  await pressUntil(page, 'acceptbtn', async () => !(await where(page, 'acceptbtn')));
  await pressUntil(page, 'okbtn', async () => !(await where(page, 'okbtn')));
}
const shown = (page, sel) => page.evaluate(q => !document.querySelector(q).classList.contains('hidden'), sel);

await test('the system back key: closes an open panel, then asks "Leave the game?", and the page stays', async () => {
  const ctx = await browser.newContext(PHONE);
  const page = current = await ctx.newPage();
  const log = watch(page);
  await page.goto(base(server) + '?verbose');
  const address = page.url();
  await toMenu(page);
  const vp = page.viewportSize();
  const dialogShown = async () => { const w = await where(page, 'ExitDialog'); return w && Math.abs(w.x - vp.width / 2) < 5 && Math.abs(w.y - vp.height / 2) < 5; };
  check(!(await dialogShown()), 'the exit dialog is out before any back');
  // A panel: the parental gate in front of the store link.
  await pressUntil(page, 'rate', async () => log.lines.includes('gate open rate'));
  await page.goBack();
  await waitFor('the gate to close', () => log.lines.includes('gate close rate'), 5);
  await page.waitForTimeout(500);
  check(!(await dialogShown()), 'one back closed the gate and opened the exit dialog too');
  check(page.url() === address && await scene(page) === 'Scene1', `back left the game: ${page.url()}`);
  await page.goBack();
  await waitFor('the exit dialog', dialogShown, 5);
  check(page.url() === address && await scene(page) === 'Scene1', `back left the game: ${page.url()}`);
  // A tap on Yes leaves nothing: only a held Yes does (a grown-up's deliberate act).
  await tapObject(page, 'yesbtn');
  await page.waitForTimeout(1500);
  check(!(await shown(page, '#again')) && await scene(page) === 'Scene1', 'a tap on "Yes" left the game');
  // Held: a goodbye with a big button to play again, which does.
  await holdObject(page, 'yesbtn', 1600);
  await waitFor('the goodbye', () => shown(page, '#again'), 5);
  await page.screenshot({ path: path.join(SHOTS, 'left.png') });
  const box = await page.locator('#again').boundingBox();
  check(box.height >= 0.2 * vp.height, `the play-again button is ${box.height} px high`);
  await Promise.all([page.waitForEvent('load'), page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2)]);
  await ready(page);
  await waitFor('the play button after playing again', () => shown(page, '#play'), 10);
  check(log.errors.length === 0, 'errors in the console: ' + log.errors.slice(0, 5).join(' | '));
  await ctx.close();
});

await test('the screen stays on while the game plays in view, not while hidden', async () => {
  const ctx = await browser.newContext(PHONE);
  const page = current = await ctx.newPage();
  const cdp = await ctx.newCDPSession(page);
  await cdp.send('Browser.setPermission', { permission: { name: 'screen-wake-lock' }, setting: 'granted' });
  const log = watch(page);
  await page.goto(base(server));
  await ready(page);
  check(!(await page.evaluate(() => hhAwake())), 'a wake lock before the game started');
  await tapPlay(page);
  await waitFor('a wake lock once the menu asks for it', () => page.evaluate(() => hhAwake()), 10);
  // Headless Chromium keeps every page visible: the page is told it is hidden, as a browser would.
  const visibility = state => page.evaluate(v => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => v });
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => v === 'hidden' });
    document.dispatchEvent(new Event('visibilitychange'));
  }, state);
  await visibility('hidden');
  await waitFor('the lock to go while hidden', async () => !(await page.evaluate(() => hhAwake())), 5);
  await visibility('visible');
  await waitFor('the lock again once visible', () => page.evaluate(() => hhAwake()), 5);
  check(log.errors.length === 0, 'errors in the console: ' + log.errors.slice(0, 5).join(' | '));
  await ctx.close();
});

// Frames the page drew a second (each drawn frame leaves new draw figures), over two seconds.
const framesDrawn = page => page.evaluate(() => new Promise(done => {
  let n = 0, last = Module.hhDrawStats;
  const t0 = performance.now();
  const step = now => {
    if (Module.hhDrawStats !== last) { ++n; last = Module.hhDrawStats; }
    if (now - t0 < 2000) requestAnimationFrame(step); else done(n * 1000 / (now - t0));
  };
  requestAnimationFrame(step);
}));

await test('a page left alone rests at 30 frames a second, and the first touch wakes it', async () => {
  const ctx = await browser.newContext(PHONE);
  const page = current = await ctx.newPage();
  const log = watch(page);
  await page.goto(base(server));
  await ready(page);
  await tapPlay(page);  // the consent question, its play button rocking under the panel
  const awake = await framesDrawn(page);
  await page.waitForTimeout(8500);  // untouched for over 10 s since the cover went
  const resting = await framesDrawn(page);
  await page.touchscreen.tap(422, 20);  // the sky above the panel: nothing there
  const woken = await framesDrawn(page);
  console.log(`      frames drawn a second: ${awake.toFixed(1)} awake, ${resting.toFixed(1)} resting, ${woken.toFixed(1)} after a touch`);
  check(resting <= 31.5, `${resting.toFixed(1)} frames drawn a second while resting`);
  check(woken > 1.4 * resting, `${woken.toFixed(1)} frames drawn a second after the touch (${resting.toFixed(1)} resting)`);
  check(await scene(page) === 'Scene1', 'the tap in the sky did something');
  check(log.errors.length === 0, 'errors in the console: ' + log.errors.slice(0, 5).join(' | '));
  await ctx.close();
});

// A copy of the page, published again as a new build: another version in the page and its worker.
function republish(dir, version) {
  const old = /var VERSION = '([^']+)'/.exec(fs.readFileSync(path.join(dir, 'sw.js'), 'utf8'))[1];
  for (const f of ['index.html', 'sw.js']) {
    const file = path.join(dir, f);
    fs.writeFileSync(file, fs.readFileSync(file, 'utf8').split(old).join(version));
  }
}
// The build a page runs once it is ready ('' while it loads, or loads again).
const buildOf = page => page.evaluate(() => window.hhReady ? document.querySelector('meta[name="hh-build"]').content : '')
                            .catch(() => '');

await test('a new build takes effect at the next start, never mid-play', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'hh-page-'));
  fs.cpSync(PAGE, dir, { recursive: true });
  const own = await serve(dir);
  const ctx = await browser.newContext(PHONE);
  const page = current = await ctx.newPage();
  const log = watch(page);
  let loads = 0;
  page.on('load', () => { ++loads; });
  await page.goto(base(own));
  await ready(page);
  const first = await buildOf(page);
  await waitFor('the service worker', () => page.evaluate(() => navigator.serviceWorker.ready.then(() => !!navigator.serviceWorker.controller)), 30);
  // Mid-play: the browser finds a new build; it waits, and the game goes on.
  await tapPlay(page);
  republish(dir, 'new1');
  await page.evaluate(() => navigator.serviceWorker.getRegistration().then(r => r.update()));
  await waitFor('the new build to wait', () => page.evaluate(() => navigator.serviceWorker.getRegistration().then(r => !!r.waiting)), 30);
  await page.waitForTimeout(1000);
  check(loads === 1 && await buildOf(page) === first && await scene(page) === 'Scene1', 'the page changed under the game');
  // The next start: that build, after one reload before the game starts.
  loads = 0;
  await page.reload();
  await waitFor('the new build', async () => loads >= 2 && await buildOf(page) === 'new1', 30);
  console.log(`      the start after a new build was found: ${loads} loads, then build ${await buildOf(page)}`);
  // A build published between two starts: in use at the very next one.
  republish(dir, 'new2');
  loads = 0;
  await page.reload();
  await waitFor('the next build', async () => await buildOf(page) === 'new2', 30);
  await page.waitForTimeout(500);
  check(loads === 2, `${loads} loads for the new build (one reload expected)`);
  await tapPlay(page);
  check(await page.evaluate(() => document.getElementById('cover').classList.contains('hidden')), 'the new build does not start');
  check(log.errors.length === 0, 'errors in the console: ' + log.errors.slice(0, 5).join(' | '));
  await ctx.close();
  own.close();
  own.closeAllConnections && own.closeAllConnections();
  fs.rmSync(dir, { recursive: true, force: true });
});

await test('offline after the first visit: the game starts from the service worker', async () => {
  const own = await serve(PAGE);
  const ctx = await browser.newContext(PHONE);
  const page = current = await ctx.newPage();
  await page.goto(base(own));
  await ready(page);
  await waitFor('the service worker', () => page.evaluate(() => navigator.serviceWorker.ready.then(() => !!navigator.serviceWorker.controller)), 30);
  await new Promise(r => own.close(r));
  own.closeAllConnections && own.closeAllConnections();
  await ctx.setOffline(true);
  await page.reload();
  await ready(page);
  await tapPlay(page);
  await tapObject(page, 'acceptbtn');
  await ctx.close();
});

// Tablets without a GPU: the game's frame rate beside a blank page's in the
// same run, and how many canvases of texture samples a frame takes. Printed
// beside the targets (0.85 of the blank page; the minigame at most 0.6
// canvases sampled), not failed: the machine's load decides frame rates.
await test('tablets: frame rates of the menu, Scene3 and the minigame beside a blank page (1024x768 and 1280x800, 2x)', async () => {
  for (const [w, h] of [[1024, 768], [1280, 800]]) {
    const TABLET = { viewport: { width: w, height: h }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
    const ctx = await browser.newContext(TABLET);
    const page = current = await ctx.newPage();
    const log = watch(page);
    await page.setContent('<!doctype html><meta name="viewport" content="width=device-width"><body style="margin:0">');
    await page.waitForTimeout(1000);
    const blank = await frameRate(page, true);
    const rows = [];
    for (const [what, query] of [['the menu', ''], ['Scene3', '?scene=Scene3&autoplay'], ['the minigame', '?scene=Minigame&autoplay']]) {
      await page.goto(base(server) + query);
      await ready(page);
      if (!query) await tapPlay(page);
      await page.waitForTimeout(4000);  // past the logo, and the drawing resolution settled
      const r = await frameRate(page, true);
      // A figure at a stepped-down drawing resolution is no figure of the tablet's own.
      rows.push(`      ${what}: ${r.text}; ${(r.fps / blank.fps).toFixed(2)} of the blank page (target 0.85)` +
                (what === 'the minigame' ? ` and ${r.sampled.toFixed(2)} canvases sampled (target 0.6)` : '') +
                (r.width < 2 * w ? `, STEPPED DOWN from ${2 * w}x${2 * h}` : ''));
    }
    console.log(`      ${w}x${h} at 2x: a blank page ${blank.text}\n` + rows.join('\n'));
    check(log.errors.length === 0, 'errors in the console: ' + log.errors.slice(0, 5).join(' | '));
    await ctx.close();
  }
});

// What a first visit sends, counted by the server on one link that the page
// and its service worker share, and how soon the game can be tapped.
await test('a first visit on a shared phone link (1.6 Mbit/s, 150 ms, CPU 4x slower) fetches each file once', async () => {
  const own = await serve(PAGE, { rate: 1.6e6 / 8, latency: 150 });
  const ctx = await browser.newContext(PHONE);
  const page = current = await ctx.newPage();
  const log = watch(page);
  const cdp = await ctx.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await page.goto(base(own));
  await ready(page);
  const ms = await page.evaluate(() => window.hhReady), early = own.count();
  await waitFor('the rest of the images', () => page.evaluate(() => window.hhMore), 60);
  // The worker, once it has the whole game in its cache.
  const files = JSON.parse(/var FILES = (.*);/.exec(fs.readFileSync(path.join(PAGE, 'sw.js'), 'utf8'))[1]);
  const kept = await waitFor('the service worker to keep the game', () => page.evaluate(async n => {
    const reg = await navigator.serviceWorker.getRegistration();
    if (!reg || !reg.active || reg.active.state !== 'activated') return 0;
    const keys = await caches.keys();
    const c = keys.length === 1 && await caches.open(keys[0]);
    const got = c ? (await c.keys()).length : 0;
    return got >= n && got;
  }, files.length), 60);
  await page.waitForTimeout(1000);  // anything still on its way
  const n = own.count();
  console.log(`      ${(early.wire / 1e6).toFixed(2)} MB on the wire before the game could start; ready to tap after ${(ms / 1000).toFixed(1)} s (target 8 s)`);
  console.log(`      the whole first visit: ${(n.wire / 1e6).toFixed(3)} MB on the wire for ${(n.files / 1e6).toFixed(3)} MB of files, ${(n.wire / n.files).toFixed(3)}x (at most 1.05x); ${kept} files kept for offline play`);
  check(n.wire <= 1.05 * n.files, `${n.wire} bytes sent for ${n.files} bytes of files`);
  check(log.errors.length === 0, 'errors in the console: ' + log.errors.slice(0, 5).join(' | '));
  await ctx.close();
  own.close();
  own.closeAllConnections && own.closeAllConnections();
});

await browser.close();
server.close();
server.closeAllConnections && server.closeAllConnections();
const failed = results.filter(r => r[1] !== 'ok').length;
console.log(failed ? `${failed} of ${results.length} browser tests failed` : `all ${results.length} browser tests passed; pictures in ${SHOTS}`);
process.exit(failed ? 1 : 0);
