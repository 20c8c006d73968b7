// The same workload as bench/tween_bench.cpp for the two tweening libraries
// web games use: n objects, each an x/y/z position tween with an elastic-out
// curve, ping-pong forever, lengths 0.5 to 1.1 s, advanced in 1/60 s frames.
// Prints one JSON line: nanoseconds per tween per frame, by library and n.
'use strict';
const TWEEN = require('@tweenjs/tween.js');
const { gsap } = require('gsap');

const FRAME = 1 / 60;
const WARM_UP = 300;
const sizes = process.argv.slice(2).map(Number).filter((n) => n > 0);
if (sizes.length === 0) sizes.push(1000, 10000, 100000);

function timeFrames(n, step) {
  const frames = Math.max(30, Math.min(600, Math.floor(3e7 / n)));
  // 300 frames first: the JIT has settled by then at every n (10 left GSAP
  // still warming at 1,000 tweens).
  for (let i = 0; i < WARM_UP; ++i) step();
  const t0 = process.hrtime.bigint();
  for (let i = 0; i < frames; ++i) step();
  const t1 = process.hrtime.bigint();
  return Number(t1 - t0) / frames / n;
}

function tweenjs(n) {
  const group = new TWEEN.Group();
  let now = 0;
  for (let i = 0; i < n; ++i) {
    const o = { x: i % 100, y: Math.floor(i / 100), z: 0 };
    new TWEEN.Tween(o, group)
      .to({ x: (i % 100) + 1, y: 2, z: 0 }, (0.5 + (i % 7) * 0.1) * 1000)
      .easing(TWEEN.Easing.Elastic.Out)
      .yoyo(true)
      .repeat(Infinity)
      .start(now);
  }
  return timeFrames(n, () => {
    now += FRAME * 1000;
    group.update(now);
  });
}

function gsapRun(n) {
  gsap.ticker.remove(gsap.updateRoot);  // driven by hand, frame by frame
  gsap.ticker.lagSmoothing(0);
  const tl = gsap.timeline();
  for (let i = 0; i < n; ++i) {
    const o = { x: i % 100, y: Math.floor(i / 100), z: 0 };
    tl.to(o, { x: (i % 100) + 1, y: 2, z: 0, duration: 0.5 + (i % 7) * 0.1, ease: 'elastic.out', yoyo: true,
               repeat: -1 }, 0);
  }
  let t = 0;
  const ns = timeFrames(n, () => {
    t += FRAME;
    tl.totalTime(t);
  });
  tl.kill();
  return ns;
}

const out = { tweenjs: {}, gsap: {} };
for (const n of sizes) {
  out.tweenjs[n] = tweenjs(n);
  out.gsap[n] = gsapRun(n);
}
console.log(JSON.stringify(out));
process.exit(0);
