// The browser build in play in Debian's headless Chromium (SwiftShader's software GL) on a
// phone profile (412 x 915 CSS pixels, touch), at device scales 1 and 2.6, with the render
// scale pinned at the pixel ratio (`?renderScale=max`) and free to adapt: for each, the
// frames per second (requestAnimationFrame callbacks), the main thread's busy time per frame
// (the DevTools protocol's TaskDuration over the same stretch) and the render scale the page
// settles at. Figures only: it never passes or fails on them.
//
//   scripts/web                                  the browser build, in build/web
//   (cd tests/web && npm ci)                     once: playwright-core, as tests/web/run has it
//   node bench/web_play_bench.js [SECONDS [ROUNDS]]
//
// Each case plays SECONDS (10) of a run, ROUNDS (3) times, the cases taking turns so that a
// change in the host's load falls on all of them; it prints each case's median and range.
// A fresh profile meets the tutorial; its steps are tapped through and the figures are taken
// once the run is in play, with a finger held down to spin the ball.
'use strict';

const path = require('node:path');
const { createRequire } = require('node:module');

const web = path.resolve(__dirname, '../tests/web');
const { chromium } = createRequire(path.join(web, 'package.json'))('playwright-core');
const { serve } = require(path.join(web, 'serve'));
const { status, waitFor } = require(path.join(web, 'game_status'));

const root = process.env.SPINHOLE_WEB_ROOT || path.resolve(__dirname, '../build/web');
const chromiumPath = process.env.SPINHOLE_CHROMIUM || '/usr/bin/chromium';
const seconds = Number(process.argv[2] || 10);
const rounds = Number(process.argv[3] || 3);
if (!(seconds > 0) || !(rounds >= 1)) {
  console.error('usage: node bench/web_play_bench.js [SECONDS > 0 [ROUNDS >= 1]]');
  process.exit(2);
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const figure = (values, digits) =>
  `${median(values).toFixed(digits)} (${Math.min(...values).toFixed(digits)} to ` +
  `${Math.max(...values).toFixed(digits)})`;

async function measure(browser, url, scale) {
  const context = await browser.newContext({
    viewport: { width: 412, height: 915 }, deviceScaleFactor: scale, isMobile: true,
    hasTouch: true,
  });
  const page = await context.newPage();
  try {
    await page.goto(url);
    await page.waitForFunction(() => window.Module && Module.calledRun && window.spinhole,
                               null, { timeout: 60000 });
    let s = await waitFor(page, 'the main menu', (v) => v.screens.includes('UIMain'), 30000);
    const [x, y] = s.buttons.BtnPlay;
    await page.touchscreen.tap(x, y);
    await waitFor(page, 'a run', (v) => v.scene === 'Game' && v.screens.includes('UIGameView'));

    const cdp = await context.newCDPSession(page);
    const finger = { x: 206, y: 250, id: 1 };  // above the field's centre, clear of buttons
    const touch = (type) => cdp.send('Input.dispatchTouchEvent',
                                     { type, touchPoints: type === 'touchEnd' ? [] : [finger] });
    // The finger spins the ball in pulses (a finger held all along sends it into a barrier
    // within seconds); the tutorial's spin step waits for a held finger, its other steps for
    // a tap.
    let holding = false, since = 0, guideSeen = 0, guideSince = 0;
    const pulse = async () => {
      const now = Date.now();
      if (now - since < (holding ? 400 : 150)) return;
      await touch(holding ? 'touchEnd' : 'touchStart');
      holding = !holding;
      since = now;
    };
    await waitFor(page, 'a moment of play', async (v) => {
      if (v.guide > 1) {
        if (holding) await touch('touchEnd');
        holding = false;
        if (v.guide !== guideSeen) { guideSeen = v.guide; guideSince = Date.now(); }
        if (Date.now() - guideSince > 1200) {
          await touch('touchStart');
          await touch('touchEnd');
          guideSince = Date.now();
        }
      } else {
        await pulse();
      }
      return v.guide === 0 && !v.paused && v.score > 0;
    }, 60000, 50);

    await cdp.send('Performance.enable');
    const busy = async () => {
      const { metrics } = await cdp.send('Performance.getMetrics');
      return metrics.find((m) => m.name === 'TaskDuration').value;
    };
    await page.evaluate(() => {
      window.benchFrames = 0;
      const count = () => { window.benchFrames++; requestAnimationFrame(count); };
      requestAnimationFrame(count);
    });
    const busyBefore = await busy();
    const start = Date.now();
    const framesBefore = await page.evaluate(() => window.benchFrames);
    // No status is read while measuring: the pulses alone, from here.
    while (Date.now() - start < seconds * 1000) {
      await pulse();
      await page.waitForTimeout(25);
    }
    const frames = (await page.evaluate(() => window.benchFrames)) - framesBefore;
    const elapsed = (Date.now() - start) / 1000;
    const busyMs = ((await busy()) - busyBefore) * 1000;
    s = await status(page);
    if (holding) await touch('touchEnd');
    return { fps: frames / elapsed, busyPerFrame: busyMs / Math.max(frames, 1),
             renderScale: s.renderScale, inPlay: s.scene === 'Game' && !s.paused,
             score: s.score };
  } finally {
    await context.close();
  }
}

(async () => {
  const server = await serve(root);
  const browser = await chromium.launch({
    executablePath: chromiumPath,
    args: ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--ignore-gpu-blocklist',
           '--autoplay-policy=no-user-gesture-required'],
  });
  try {
    console.log(`${seconds} s of play per case, ${rounds} rounds, 412x915 CSS pixels, SwiftShader`);
    const cases = [];
    for (const scale of [1, 2.6])
      for (const [label, query] of [['pinned at the pixel ratio', '&renderScale=max'],
                                    ['adapting', '']])
        cases.push({ scale, label, query, runs: [] });
    for (let round = 0; round < rounds; ++round)
      for (const c of cases) c.runs.push(await measure(browser, `${server.url}?seed=7${c.query}`,
                                                       c.scale));
    for (const c of cases) {
      const ended = c.runs.filter((r) => !r.inPlay).length;
      console.log(`device scale ${c.scale}, render scale ${c.label}:`);
      console.log(`  ${figure(c.runs.map((r) => r.fps), 1)} frames/s, main thread ` +
                  `${figure(c.runs.map((r) => r.busyPerFrame), 1)} ms per frame, renderScale ` +
                  `${c.runs.map((r) => Number(r.renderScale).toFixed(2)).join(' ')}` +
                  (ended ? ` (${ended} run(s) had ended)` : ''));
    }
  } finally {
    await browser.close();
    await server.stop();
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
