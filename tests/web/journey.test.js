// The player's journey (journey/path.js) in the browser build: Debian's Chromium on a phone
// (412 x 915 CSS pixels at 2.6 device pixels each, touch, Chinese locale), a fresh profile
// with empty storage, real touch events through the DevTools protocol, and a picture of
// every step in build/journey/browser/. Any error the page logs fails the journey.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { root, openChromium, pageReady } = require('./chromium');
const { playJourney, kSeed, kVideoFrames } = require('./journey/path.js');

const outDir = process.env.SPINHOLE_JOURNEY_DIR || path.resolve(__dirname, '../../build/journey/browser');
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

test('a first-time player\'s journey through the browser build', { timeout: 600000 }, async (t) => {
  assert.ok(fs.existsSync(path.join(root, 'spinhole.wasm')), 'build/web/ holds the build (scripts/web)');
  fs.rmSync(outDir, { recursive: true, force: true });
  fs.mkdirSync(outDir, { recursive: true });
  const { browser, url: site } = await openChromium(t);
  const url = `${site}?seed=${kSeed}&ads-video=${kVideoFrames}`;
  const { failed, lines } = await walk(browser, url);
  if (failed) assert.fail(lines.filter((l) => !l.startsWith('ok')).join('\n'));
});

// The walk, with a fresh profile (a new context: empty storage).
async function walk(browser, url) {
  const context = await browser.newContext({
    viewport: { width: 412, height: 915 }, screen: { width: 412, height: 915 },
    deviceScaleFactor: 2.6, isMobile: true, hasTouch: true, locale: 'zh-CN',
    userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) ' +
               'Chrome/120.0 Mobile Safari/537.36',
  });
  const page = await context.newPage();
  const errors = [];
  const consoleLines = [];  // kept beside the pictures, to read a failed walk by
  page.on('pageerror', (e) => errors.push(`page error: ${e}`));
  page.on('console', (m) => {
    consoleLines.push(m.text());
    if (m.type() === 'error' || m.text().startsWith('[error]')) errors.push(m.text());
  });
  const cdp = await context.newCDPSession(page);
  let finger = null;
  const touch = (type) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: type === 'touchEnd' ? [] : [{ x: finger[0], y: finger[1], id: 1 }],
  });
  const ready = () => pageReady(page);

  let shots = 0;
  const driver = {
    status: () => page.evaluate(() => (window.Module && Module.calledRun && window.spinhole
                                           ? window.spinhole.status() : null)).catch(() => null),
    down: async (x, y) => { finger = [x, y]; await touch('touchStart'); },
    up: async () => { if (finger) await touch('touchEnd'); finger = null; },
    tap: async (x, y) => {
      finger = [x, y];
      await touch('touchStart');
      await sleep(70);
      await touch('touchEnd');
      finger = null;
    },
    back: () => page.keyboard.press('Escape'),
    shot: async (name) => {
      const file = path.join(outDir, `${String(++shots).padStart(2, '0')}-${name.replace(/\W+/g, '-')}.png`);
      await page.screenshot({ path: file });
      return file;
    },
    restart: async () => {
      await page.waitForFunction(() => !window.spinhole.storageBusy(), null, { timeout: 10000 });
      await page.reload();
      await ready();
    },
    errors: () => errors,
  };

  const start = Date.now();
  await page.goto(url);
  await ready();
  const lines = [];
  const failed = await playJourney(driver, (name, ok, detail) => {
    const mark = ok === true ? 'ok  ' : ok === false ? 'FAIL' : 'skip';
    const at = ((Date.now() - start) / 1000).toFixed(1);
    const line = `${mark} browser journey (${at} s): ${name}${detail ? ` - ${detail}` : ''}`;
    lines.push(line);
    console.log(line);
  });
  console.log(`browser journey: ${((Date.now() - start) / 1000).toFixed(1)} s; pictures in ${outDir}`);
  fs.writeFileSync(path.join(outDir, 'console.txt'), consoleLines.join('\n') + '\n');
  await context.close();
  return { failed, lines };
}
