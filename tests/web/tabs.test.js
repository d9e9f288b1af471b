// Two tabs of one site in Debian's headless Chromium share the game's storage: the best score
// one of them reaches is kept whatever the other one, opened earlier, writes.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { chromium, devices } = require('playwright-core');
const { serve } = require('./serve');
const { status, waitFor, setHidden } = require('./game_status');

const root = path.resolve(__dirname, '../../build/web');
const chromiumPath = process.env.SPINHOLE_CHROMIUM || '/usr/bin/chromium';

async function openGame(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.calledRun && window.spinhole,
                             null, { timeout: 30000 });
  return waitFor(page, 'the main menu', (s) => s.screens.includes('UIMain'));
}

// Two tabs of the site share its storage. A tab opened before the other one's run ended knows
// nothing of that run's record; when it next exchanges with the storage (here: it goes out of
// sight) it must merge the stored record into its own instead of writing its stale folder
// over it, and a tab opened afterwards must see the best of both.
test('two tabs on one storage keep the best of both', { timeout: 180000 }, async () => {
  assert.ok(fs.existsSync(path.join(root, 'spinhole.wasm')), 'build/web/ holds the build (scripts/web)');
  const server = await serve(root);
  const url = `${server.url}?seed=7`;
  const browser = await chromium.launch({
    executablePath: chromiumPath,
    args: ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--ignore-gpu-blocklist',
           '--autoplay-policy=no-user-gesture-required'],
  });
  try {
    const context = await browser.newContext({ ...devices['Pixel 7'] });
    const errors = [];
    const player = await context.newPage();
    const stale = await context.newPage();
    for (const page of [player, stale]) {
      page.on('pageerror', (e) => errors.push(String(e)));
      page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    }
    let s = await openGame(player, url);
    assert.equal((await openGame(stale, url)).best, 0);

    // The first tab plays a run to its end: untouched, the ball falls into the hole.
    const [x, y] = s.buttons.BtnPlay;
    await player.touchscreen.tap(x, y);
    const cdp = await context.newCDPSession(player);
    const finger = { x: 206, y: 250, id: 1 };
    let guideSince = 0;
    s = await waitFor(player, 'the run to end', async (v) => {
      if (v.guide > 0 && Date.now() - guideSince > 1200) {  // tap through the tutorial
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [finger] });
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
        guideSince = Date.now();
      }
      return v.best > 0;
    }, 90000);
    const best = s.best;
    await player.waitForFunction(() => !window.spinhole.storageBusy(), null, { timeout: 10000 });

    await setHidden(stale, true);
    await stale.waitForFunction(() => !window.spinhole.storageBusy(), null, { timeout: 10000 });
    assert.equal((await status(stale)).best, best, 'the stale tab took the stored record');

    const later = await context.newPage();
    assert.equal((await openGame(later, url)).best, best, 'a later tab sees the best of both');
    assert.deepEqual(errors, [], 'no page errors');
  } finally {
    await browser.close();
    await server.stop();
  }
});
