// The published page's frame rate as a slow phone would show it: Debian's
// Chromium on the landscape phone viewport (844x390, 3x, touch) with the CPU
// made 4x slower, on the menu and in Scene3 played by autoplay. Prints one
// JSON line; bench/report reads it.
// Usage: node bench/page_fps.mjs [PAGE_DIR]   (playwright-core from web/test, installed by scripts/bootstrap)
import { createRequire } from 'node:module';
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const { chromium } = createRequire(path.join(here, '../web/test/package.json'))('playwright-core');
const PAGE = path.resolve(process.argv[2] || path.join(here, '../build/web/page'));
const PHONE = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.json': 'application/json', '.png': 'image/png', '.data': 'application/octet-stream' };

function serve(dir) {
  const server = http.createServer((req, res) => {
    let rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.join(dir, path.normalize(rel));
    if (!file.startsWith(dir + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404); res.end(); return;
    }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
    res.end(fs.readFileSync(file));
  });
  return new Promise(ok => server.listen(0, '127.0.0.1', () => ok(server)));
}

// Display frames a second over four seconds.
const frameRate = page => page.evaluate(() => new Promise(done => {
  let n = 0; const t0 = performance.now();
  const step = () => { ++n; if (performance.now() - t0 < 4000) requestAnimationFrame(step); else done(n * 1000 / (performance.now() - t0)); };
  requestAnimationFrame(step);
}));

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
         '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--ignore-gpu-blocklist',
         '--autoplay-policy=no-user-gesture-required'],
});
const server = await serve(PAGE);
const url = `http://127.0.0.1:${server.address().port}/`;
const out = {};
try {
  for (const [name, query, settle] of [['menu', '?scene=Scene1&autoplay', 6000], ['Scene3', '?scene=Scene3&autoplay', 6000]]) {
    const ctx = await browser.newContext(PHONE);
    const page = await ctx.newPage();
    const cdp = await ctx.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    await page.goto(url + query);
    await page.waitForTimeout(settle);
    out[name] = await frameRate(page);
    out[name + '_canvas'] = await page.evaluate(() => {
      const c = document.querySelector('canvas');
      return c ? `${c.width}x${c.height}` : '';
    });
    await ctx.close();
  }
} finally {
  server.close();
  await browser.close();
}
console.log(JSON.stringify(out));
