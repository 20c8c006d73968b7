// The page in Debian's Chromium, as a child on a landscape phone meets it:
// autoplay through every scene with a picture of each, a touch game from the
// consent panel to a jump and a reload, and a start without a network from
// the service worker. Prints the page's figures (download, ready to tap,
// frame rates of the menu, a construction scene and trivial pages).
// Usage: node browser_test.mjs [PAGE_DIR] [SHOTS_DIR]
import { chromium } from 'playwright-core';
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const PAGE = path.resolve(process.argv[2] || path.join(here, '../../build/web/page'));
const SHOTS = path.resolve(process.argv[3] || path.join(here, '../../build/web/screenshots'));
const PHONE = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.json': 'application/json', '.png': 'image/png', '.data': 'application/octet-stream' };

// The page as a web host serves it: gzip where the browser takes it.
function serve(dir) {
  const zipped = new Map();
  const server = http.createServer((req, res) => {
    let rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.join(dir, path.normalize(rel));
    if (!file.startsWith(dir + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404); res.end(); return;
    }
    const headers = { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' };
    let body = fs.readFileSync(file);
    if (/\bgzip\b/.test(req.headers['accept-encoding'] || '') && path.extname(file) !== '.png') {
      if (!zipped.has(file)) zipped.set(file, zlib.gzipSync(body, { level: 9 }));
      body = zipped.get(file);
      headers['Content-Encoding'] = 'gzip';
    }
    res.writeHead(200, headers);
    res.end(body);
  });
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
async function tapPlay(page) {
  const box = await waitFor('the play button', () => page.locator('#play').boundingBox(), 10);
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}

// Display frames a second over two seconds, and the canvas size they were drawn at.
async function frameRate(page) {
  const fps = await page.evaluate(() => new Promise(done => {
    let n = 0; const t0 = performance.now();
    const step = () => { ++n; if (performance.now() - t0 < 2000) requestAnimationFrame(step); else done(n * 1000 / (performance.now() - t0)); };
    requestAnimationFrame(step);
  }));
  // The WebGL painter's last frame: how much it drew, and how much of that from textures.
  const px = await page.evaluate(() => {
    const c = document.querySelector('canvas'), s = window.Module && Module.hhDrawStats;
    if (!c) return '';
    const n = c.width * c.height, pixels = s ? `; ${(s.pixels / n).toFixed(2)} canvases of pixels, ${(s.sampled / n).toFixed(2)} from textures` : '';
    return c.width + 'x' + c.height + pixels;
  });
  return `${fps.toFixed(1)} frames a second` + (px ? ` (drawn at ${px})` : '');
}
const setSpeed = (page, steps) => page.evaluate(n => Module.ccall('hh_set_speed', null, ['number'], [n]), steps);

function watch(page) {
  const log = { lines: [], errors: [] };
  page.on('console', m => (m.type() === 'error' ? log.errors : log.lines).push(m.text()));
  page.on('pageerror', e => log.errors.push(String(e)));
  return log;
}

const results = [];
let current = null;  // the page under test, pictured when a test fails
async function test(name, body) {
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

await test('autoplay on a landscape phone reaches Scene7, a picture of every scene', async () => {
  const ctx = await browser.newContext(PHONE);
  const page = current = await ctx.newPage();
  const log = watch(page);
  await page.goto(base(server) + '?autoplay&speed=32');
  const seen = [];
  await waitFor('autoplay to reach Scene7', async () => {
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
    return seen.includes('Scene7');
  }, 120);
  console.log('      scenes: ' + seen.join(' '));
  check(log.errors.length === 0, 'errors in the console: ' + log.errors.slice(0, 5).join(' | '));
  await ctx.close();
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

await test('voices: only the chosen language\'s are fetched, and one of them is heard', async () => {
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
    const cue = /^sound audio\/(?:([^/]+)\/)?(draghere|presshere|random\d+)\.ogg \((\w+)\)/;
    const line = await waitFor('a voice cue', () => log.lines.find(l => cue.test(l)), 20);
    const [, folder = 'en', clip, state] = cue.exec(line);
    console.log(`      ${lang}: ${asked.length} voice files fetched; heard ${clip} from ${folder === 'en' ? 'the built-in English' : 'voices/' + folder} (${state})`);
    check(folder === lang && state === 'running', `${lang}: the cue came from ${folder}, its sound ${state}`);
    check(asked.every(l => l === lang), `${lang}: voices of other languages fetched: ${[...new Set(asked)].join(' ')}`);
    check(asked.length === (lang === 'en' ? 0 : german), `${lang}: ${asked.length} voice files fetched`);
    check(log.errors.length === 0, 'errors in the console: ' + log.errors.slice(0, 5).join(' | '));
    await ctx.close();
  }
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

await test('figures on a throttled phone link (1.6 Mbit/s, 150 ms, CPU 4x slower)', async () => {
  const ctx = await browser.newContext(PHONE);
  const page = current = await ctx.newPage();
  const cdp = await ctx.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 });
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  let bytes = 0;
  cdp.on('Network.loadingFinished', e => { bytes += e.encodedDataLength; });
  await page.goto(base(server));
  await ready(page);
  const ms = await page.evaluate(() => window.hhReady);
  console.log(`      ${(bytes / 1e6).toFixed(2)} MB on the wire before the game could start; ready to tap after ${(ms / 1000).toFixed(1)} s (throttled)`);
  await ctx.close();
});

await browser.close();
server.close();
server.closeAllConnections && server.closeAllConnections();
const failed = results.filter(r => r[1] !== 'ok').length;
console.log(failed ? `${failed} of ${results.length} browser tests failed` : `all ${results.length} browser tests passed; pictures in ${SHOTS}`);
process.exit(failed ? 1 : 0);
