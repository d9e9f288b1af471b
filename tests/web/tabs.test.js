// Two tabs of one site in Debian's headless Chromium share the game's storage: the best score
// one of them reaches is kept whatever the other one, opened earlier, writes, and the
// analytics lines both of them log all end in the stored log, whole.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { devices } = require('playwright-core');
const { root, openChromium, pageReady } = require('./chromium');
const { status, waitFor, setHidden } = require('./game_status');

async function openGame(page, url) {
  await page.goto(url);
  await pageReady(page);
  return waitFor(page, 'the main menu', (s) => s.screens.includes('UIMain'));
}

// `count` tabs of one phone's browser (one storage); every page error and console error line
// is collected into `errors`.
async function openTabs(browser, count) {
  assert.ok(fs.existsSync(path.join(root, 'spinhole.wasm')), 'build/web/ holds the build (scripts/web)');
  const context = await browser.newContext({ ...devices['Pixel 7'] });
  const errors = [];
  const pages = [];
  for (let i = 0; i < count; i++) {
    const page = await context.newPage();
    page.on('pageerror', (e) => errors.push(String(e)));
    page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    pages.push(page);
  }
  return { context, pages, errors };
}

// The tab went out of sight: it exchanges with the storage; then it comes back.
async function exchangeByHiding(page) {
  await setHidden(page, true);
  await page.waitForFunction(() => !window.spinhole.storageBusy(), null, { timeout: 10000 });
  await setHidden(page, false);
}

// Two tabs of the site share its storage. A tab opened before the other one's run ended knows
// nothing of that run's record; when it next exchanges with the storage (here: it goes out of
// sight) it must merge the stored record into its own instead of writing its stale folder
// over it, and a tab opened afterwards must see the best of both.
test('two tabs on one storage keep the best of both', { timeout: 180000 }, async (t) => {
  const { browser, url: site } = await openChromium(t);
  const url = `${site}?seed=7`;
  const { context, pages: [player, stale], errors } = await openTabs(browser, 2);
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
});

// The stored analytics log, read from the storage the way the page reads it: file name ->
// text, for the log, its rotated file and the file of torn lines.
const storedLog = () => new Promise((resolve, reject) => {
  const open = indexedDB.open('/data');
  open.onerror = () => reject(open.error);
  open.onsuccess = () => {
    const db = open.result;
    const store = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA');
    const names = ['analytics.jsonl.1', 'analytics.jsonl', 'analytics.jsonl.torn'];
    const texts = {};
    let left = names.length;
    for (const name of names) {
      const get = store.get(`/data/${name}`);
      get.onerror = () => reject(get.error);
      get.onsuccess = () => {
        if (get.result) texts[name] = new TextDecoder().decode(get.result.contents);
        if (--left === 0) {
          db.close();
          resolve(texts);
        }
      };
    }
  };
});

// Each tab opens and closes a screen of its own from the menu (settings in one, records in
// the other), which logs an event each time, then goes out of sight, which exchanges with the
// storage; in turns, so that each tab's folder misses the other's last lines when it stores.
// The stored log must hold every line of both, once, none torn.
test('two tabs logging events keep every line of both', { timeout: 180000 }, async (t) => {
  const { browser, url: site } = await openChromium(t);
  const url = `${site}?seed=7`;
  const { pages, errors } = await openTabs(browser, 2);
  const tabs = [
    { page: pages[0], button: 'BtnSetting', screen: 'UISetting', event: '设置按钮', opened: 0 },
    { page: pages[1], button: 'BtnRecord', screen: 'UIHistory', event: '最新记录按钮', opened: 0 },
  ];
  for (const tab of tabs) await openGame(tab.page, url);
  for (let round = 0; round < 3; round++) {
    for (const tab of tabs) {
      for (let i = 0; i < 2; i++) {
        await tab.page.waitForTimeout(600);  // a new screen ignores taps for its first moment
        const [x, y] = (await status(tab.page)).buttons[tab.button];
        await tab.page.touchscreen.tap(x, y);
        await waitFor(tab.page, tab.screen, (v) => v.screens.includes(tab.screen));
        tab.opened++;
        await tab.page.waitForTimeout(600);
        await tab.page.keyboard.press('Escape');
        await waitFor(tab.page, 'the menu again', (v) => !v.screens.includes(tab.screen));
      }
      await exchangeByHiding(tab.page);
    }
  }

  const log = await pages[0].evaluate(storedLog);
  assert.equal(log['analytics.jsonl.torn'], undefined, 'no torn line was set aside');
  const text = (log['analytics.jsonl.1'] || '') + (log['analytics.jsonl'] || '');
  assert.ok(text.endsWith('\n'), 'the log ends with a whole line');
  const events = text.slice(0, -1).split('\n').map((line) => {
    try {
      return JSON.parse(line).eventId;
    } catch (e) {
      return assert.fail(`a torn line in the stored log: ${line}`);
    }
  });
  for (const tab of tabs) {
    assert.equal(events.filter((id) => id === tab.event).length, tab.opened,
                 `every "${tab.event}" line of the tab that logged them, once`);
  }
  assert.deepEqual(errors, [], 'no page errors');
});
