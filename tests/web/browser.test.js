// The browser build in Debian's headless Chromium on a phone profile with touch: the menu
// shows, a tap on the play button starts a run, a held touch spins the ball and scores, the
// run pauses when the tab is hidden, bounces vibrate the phone (a desktop starts without),
// the best score survives a reload, the records screen plays the best run back, a screenshot
// shows a drawn field, and the address can pin the render scale.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { chromium, devices } = require('playwright-core');
const { root, chromiumPath, openChromium, pageReady } = require('./chromium');
const { serve } = require('./serve');
const { status, waitFor, setHidden } = require('./game_status');

async function openGame(page, url) {
  await page.goto(url);
  await pageReady(page);
  const menu = await waitFor(page, 'the main menu', (s) => s.screens.includes('UIMain'));
  assert.equal(await page.locator('#loading').isVisible(), false, 'the loading bar is gone');
  return menu;
}

// The page's own PNG decoder tells how much of the picture is drawn and how varied it is.
async function pictureFigures(page, png) {
  return page.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const ctx = canvas.getContext('2d');
    ctx.drawImage(bitmap, 0, 0);
    const { data } = ctx.getImageData(0, 0, bitmap.width, bitmap.height);
    let lit = 0;
    const colours = new Set();
    for (let i = 0; i < data.length; i += 4) {
      if (data[i] + data[i + 1] + data[i + 2] > 60) lit++;
      colours.add(((data[i] >> 4) << 8) | ((data[i + 1] >> 4) << 4) | (data[i + 2] >> 4));
    }
    return { litShare: lit / (data.length / 4), colours: colours.size };
  }, png.toString('base64'));
}

test('the browser build plays on a phone with touch', { timeout: 150000 }, async (t) => {
  assert.ok(fs.existsSync(path.join(root, 'spinhole.wasm')), 'build/web/ holds the build (scripts/web)');
  assert.ok(fs.existsSync(chromiumPath), `Chromium at ${chromiumPath}`);
  const { browser, url: site } = await openChromium(t);
  const url = `${site}?seed=7`;
  const context = await browser.newContext({ ...devices['Pixel 7'] });
  // Every navigator.vibrate call is recorded (pattern as given) before the game starts.
  await context.addInitScript(() => {
    window.vibrations = [];
    navigator.vibrate = (pattern) => { window.vibrations.push(pattern); return true; };
  });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });

  let s = null;
  await t.test('the menu appears', async () => {
    s = await openGame(page, url);
  });
  assert.equal(s.scene, 'Start');
  assert.equal(s.best, 0, 'fresh storage: no best score yet');

  await t.test('a tap on the play button starts a run', async () => {
    const [x, y] = s.buttons.BtnPlay;
    assert.ok(x > 0 && x < 412 && y > 0 && y < 839, `play button on the page: ${x},${y}`);
    await page.touchscreen.tap(x, y);
    s = await waitFor(page, 'a run', (v) => v.scene === 'Game' && v.screens.includes('UIGameView'));
  });

  // Fingers through the DevTools protocol: a touch held for as long as the test wants.
  const cdp = await context.newCDPSession(page);
  const finger = { x: 206, y: 250, id: 1 };  // above the field's centre, clear of buttons
  const touch = (type) => cdp.send('Input.dispatchTouchEvent',
                                   { type, touchPoints: type === 'touchEnd' ? [] : [finger] });
  // A first-time player meets the tutorial: its spin step waits for a finger put down on
  // its overlay, the others for a tap once their text has been read.
  let guideSeen = 0, guideSince = 0;
  async function tapThroughGuide(v) {
    if (v.guide <= 1) return;
    if (v.guide !== guideSeen) { guideSeen = v.guide; guideSince = Date.now(); }
    if (Date.now() - guideSince < 1200) return;
    await touch('touchStart');
    await touch('touchEnd');
    guideSince = Date.now();
  }

  await t.test('a held touch spins the ball and the score rises', async () => {
    await waitFor(page, 'the spin step or the run', (v) => v.guide === 1 || !v.paused, 5000);
    await page.waitForTimeout(300);
    // Holding, but a later tutorial step that pauses the run takes its tap first.
    let holding = false;
    async function holdOrTapGuide(v) {
      if (v.guide > 1) {
        if (holding) await touch('touchEnd');
        holding = false;
        await tapThroughGuide(v);
      } else if (!holding) {
        await touch('touchStart');
        holding = true;
      }
    }
    try {
      s = await waitFor(page, 'a score', async (v) => {
        await holdOrTapGuide(v);
        return v.score > 0;
      }, 30000);
      // Still holding, on a moment of play, the tab goes out of sight: the run pauses.
      await waitFor(page, 'a moment of play', async (v) => {
        await holdOrTapGuide(v);
        return holding && !v.paused && v.guide === 0;
      }, 20000);
      await setHidden(page, true);
    } finally {
      if (holding) await touch('touchEnd');
    }
    assert.ok(s.round >= 1);
  });

  await t.test('on a phone the bounces vibrate it, by default', async () => {
    assert.equal((await status(page)).vibration, true, 'the Vibration switch starts on');
    const calls = await page.evaluate(() => window.vibrations);
    assert.ok(calls.length > 0, 'navigator.vibrate was called');
    assert.ok(calls.every((ms) => Number.isInteger(ms) && ms > 0 && ms <= 250),
              `pulse lengths ${JSON.stringify(calls)}`);
  });

  await t.test('a hidden tab pauses the run, which resumes from the pause screen', async () => {
    s = await waitFor(page, 'the pause screen', (v) => v.paused && v.screens.includes('UIStop'));
    await setHidden(page, false);
    const [x, y] = s.buttons.BtnResume;
    await page.touchscreen.tap(x, y);
    s = await waitFor(page, 'the run to go on', (v) => !v.screens.includes('UIStop'));
  });

  await t.test('a screenshot shows a drawn field', async () => {
    const shot = await page.screenshot();
    fs.mkdirSync(path.join(root, '../web-test'), { recursive: true });
    fs.writeFileSync(path.join(root, '../web-test/screenshot.png'), shot);  // for a look
    const figures = await pictureFigures(page, shot);
    assert.ok(figures.litShare > 0.02, `drawn share ${figures.litShare}`);
    assert.ok(figures.colours > 20, `colours ${figures.colours}`);
  });

  await t.test('a reload keeps the best score', async () => {
    // Without the finger the ball falls into the hole: the run ends and the records save.
    s = await waitFor(page, 'the run to end', async (v) => {
      await tapThroughGuide(v);
      return v.best > 0;
    },
                      40000);
    const best = s.best;
    await page.waitForFunction(() => !window.spinhole.storageBusy(), null, { timeout: 10000 });
    s = await openGame(page, url);
    assert.equal(s.best, best);
  });

  await t.test('the records screen plays the best run back', async () => {
    const [rx, ry] = s.buttons.BtnRecord;
    await page.touchscreen.tap(rx, ry);
    s = await waitFor(page, 'the records screen', (v) => v.screens.includes('UIHistory'));
    assert.ok(s.buttons.BtnWatchBest, `the watch button is offered: ${JSON.stringify(s.buttons)}`);
    const best = s.best;
    await page.waitForTimeout(600);  // a new screen ignores taps for its first moment
    const [wx, wy] = s.buttons.BtnWatchBest;
    await page.touchscreen.tap(wx, wy);
    s = await waitFor(page, 'the best run playing', (v) => v.replay.watching && v.scene === 'Game');
    assert.match(s.replay.mark, /^(回放|REPLAY)/);
    // The viewer's taps steer the viewing, never the run: the right third doubles the speed.
    await page.touchscreen.tap(380, 500);
    s = await waitFor(page, 'double speed', (v) => v.replay.mark.endsWith('2×'), 5000);
    s = await waitFor(page, 'the run to score as it did', (v) => v.score > 0, 40000);
    fs.writeFileSync(path.join(root, '../web-test/replay.png'), await page.screenshot());
    await page.keyboard.press('Escape');
    s = await waitFor(page, 'the menu again', (v) => !v.replay.watching && v.screens.includes('UIMain'));
    assert.equal(s.best, best, 'watching changed no record');
  });

  await t.test('a mouse click works as the finger', async () => {
    const [x, y] = s.buttons.BtnPlay;
    await page.mouse.click(x, y);
    s = await waitFor(page, 'a run', (v) => v.scene === 'Game');
  });

  await t.test('the address can pin the render scale at the pixel ratio', async () => {
    s = await openGame(page, url);
    assert.equal(s.renderScalePinned, false, 'free unless asked');
    s = await openGame(page, `${url}&renderScale=max`);
    assert.equal(s.renderScalePinned, true);
    // The canvas' whole pixels over its CSS pixels: the ratio to within a pixel in 412.
    const ratio = await page.evaluate(() => devicePixelRatio);
    assert.ok(Math.abs(s.renderScale - ratio) < 0.01, `renderScale ${s.renderScale}, ratio ${ratio}`);
  });

  assert.deepEqual(errors, [], 'no page errors');
});

test('on a desktop the Vibration switch starts off', { timeout: 60000 }, async (t) => {
  const { browser, url } = await openChromium(t);
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  await context.addInitScript(() => {
    navigator.vibrate = () => true;  // a desktop browser that could vibrate
  });
  const page = await context.newPage();
  const menu = await openGame(page, `${url}?seed=7`);
  assert.equal(menu.vibration, false);
});

// The page makes no WebGL2 context of its own to check: with WebGL2 switched off the game's
// own context fails and the page says so in the system's language, in place of the bar.
test('a browser with WebGL2 switched off is told so', { timeout: 60000 }, async (t) => {
  const server = await serve(root);
  const browser = await chromium.launch({ executablePath: chromiumPath, args: ['--disable-webgl2'] });
  t.after(async () => {
    await browser.close();
    await server.stop();
  });
  for (const [locale, text] of [['zh-CN', '这个浏览器不支持 WebGL2'],
                                ['en-US', 'This browser does not support WebGL2']]) {
    const page = await (await browser.newContext({ locale })).newPage();
    await page.goto(server.url);
    await page.waitForFunction(
        () => /WebGL2/.test(document.getElementById('loading-text').textContent), null,
        { timeout: 30000 });
    assert.equal(await page.locator('#loading-text').textContent(), text, locale);
    assert.equal(await page.locator('#loading').isVisible(), true, locale);
  }
});
