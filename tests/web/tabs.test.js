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

// The tab plays a run to its end from the main menu: untouched, the ball falls into the hole.
// Returns the status at its end (the game-over screen), once the tab has stored it.
async function playRun(context, page) {
  const [x, y] = (await status(page)).buttons.BtnPlay;
  await page.touchscreen.tap(x, y);
  const cdp = await context.newCDPSession(page);
  const finger = { x: 206, y: 250, id: 1 };
  let guideSince = 0;
  const s = await waitFor(page, 'the run to end', async (v) => {
    if (v.guide > 0 && Date.now() - guideSince > 1200) {  // tap through the tutorial
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [finger] });
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      guideSince = Date.now();
    }
    return v.screens.includes('UIGameOver');
  }, 90000);
  await page.waitForFunction(() => !window.spinhole.storageBusy(), null, { timeout: 10000 });
  return s;
}

// Files as the storage holds them (name -> bytes, 0 to 255, as an array; missing: absent), and
// as a tab's own folder holds them (null: missing).
const storedBytes = (page, names) => page.evaluate((list) => new Promise((resolve, reject) => {
  const open = indexedDB.open('/data');
  open.onerror = () => reject(open.error);
  open.onsuccess = () => {
    const db = open.result;
    const store = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA');
    const found = {};
    let left = list.length;
    for (const name of list) {
      const get = store.get(`/data/${name}`);
      get.onerror = () => reject(get.error);
      get.onsuccess = () => {
        const bytes = get.result && get.result.contents;  // a signed or unsigned byte array
        if (bytes) found[name] = Array.from(new Uint8Array(bytes.buffer, bytes.byteOffset, bytes.length));
        if (--left === 0) {
          db.close();
          resolve(found);
        }
      };
    }
  };
}), names);
const localBytes = (page, name) => page.evaluate((n) => {
  try {
    return Array.from(FS.readFile(`/data/${n}`));
  } catch (e) {
    return null;
  }
}, name);

// The score of a whole replay file (docs/replay.md): after the magic and the version, the
// content checksum, the seed, the step and a flag byte, the score as a zigzag varint.
function replayScore(bytes) {
  assert.ok(bytes && bytes.length > 9, 'a replay file');
  assert.equal(String.fromCharCode(...bytes.slice(0, 4)), 'SPRP');
  const varint = (at) => {
    let value = 0, shift = 0;
    for (;;) {
      const byte = bytes[at++];
      value += (byte & 0x7f) * 2 ** shift;
      shift += 7;
      if (!(byte & 0x80)) return [value, at];
    }
  };
  const [length, at] = varint(5);
  const [zigzag] = varint(at + length + 8 + 8 + 4 + 1);
  return zigzag % 2 ? -(zigzag + 1) / 2 : zigzag / 2;
}

const replays = ['replays/best.rpl', 'replays/last.rpl'];

// Two tabs of the site share its storage. A tab opened before the other one's run ended knows
// nothing of that run's record nor its replays; when it next exchanges with the storage (here:
// it goes out of sight) it must merge the stored record into its own instead of writing its
// stale folder over it, and leave the stored replays as they are; a tab opened afterwards
// must see the best of both. A third tab, as stale, then plays a run of its own: its last
// replay is the newer one, and the best replay stays the one of the higher score. Each tab
// keeps a crash file of its own.
test('two tabs on one storage keep the best of both', { timeout: 300000 }, async (t) => {
  const { browser, url: site } = await openChromium(t);
  const { context, pages: [player, stale, third], errors } = await openTabs(browser, 3);
  assert.equal((await openGame(player, `${site}?seed=7`)).best, 0);
  assert.equal((await openGame(stale, `${site}?seed=7`)).best, 0);
  await openGame(third, `${site}?seed=9`);

  const crashFiles = [];
  for (const page of [player, stale, third]) {
    const [id, names] = await page.evaluate(() => [Module.spinholeCopyId, FS.readdir('/data')]);
    assert.ok(names.includes(`crash-pending-${id}.txt`), `the tab's own crash file, of ${names}`);
    crashFiles.push(`crash-pending-${id}.txt`);
  }
  assert.equal(new Set(crashFiles).size, 3, `a crash file of its own for each tab: ${crashFiles}`);

  const best = (await playRun(context, player)).best;
  assert.ok(best > 0, 'the run scored');
  const played = await storedBytes(player, replays);
  assert.deepEqual(Object.keys(played).sort(), replays, 'the run stored its replays');
  assert.equal(replayScore(played['replays/best.rpl']), best);

  await exchangeByHiding(stale);
  assert.equal((await status(stale)).best, best, 'the stale tab took the stored record');
  assert.deepEqual(await storedBytes(stale, replays), played,
                   'the stale tab left the stored replays as they were');
  assert.deepEqual(await localBytes(stale, 'replays/best.rpl'), played['replays/best.rpl'],
                   'and took the best one into its folder');

  const later = await context.newPage();
  assert.equal((await openGame(later, `${site}?seed=7`)).best, best, 'a later tab sees the best of both');

  // The third tab's folder still has no replay and the record of before the first run.
  await playRun(context, third);
  const afterThird = await storedBytes(third, replays);
  assert.deepEqual(afterThird['replays/last.rpl'], await localBytes(third, 'replays/last.rpl'),
                   'the newer last replay is stored');
  const thirdBest = await localBytes(third, 'replays/best.rpl');
  assert.equal(replayScore(afterThird['replays/best.rpl']), Math.max(best, replayScore(thirdBest)),
               'the best replay is the one of the higher score');
  assert.deepEqual(afterThird['replays/best.rpl'], thirdBest, 'which the tab holds as well');
  assert.ok((await status(third)).best >= best, 'the third tab took the stored best');

  // The first tab, stale now, goes out of sight: nothing it holds is newer or better.
  await exchangeByHiding(player);
  assert.deepEqual(await storedBytes(player, replays), afterThird,
                   'the first tab wrote none of its older replays over the stored ones');
  assert.deepEqual(errors, [], 'no page errors');
});

// A tab's crash file as the storage holds it and whether the tab's copy lock is held.
// `id`: the tab's copy id, when `page` is closed.
async function crashFileOf(page, asker, id) {
  id = id || await page.evaluate(() => Module.spinholeCopyId);
  const name = `crash-pending-${id}.txt`;
  const held = await asker.evaluate(async () => (await navigator.locks.query()).held.map((l) => l.name));
  return { id, name, stored: (await storedBytes(asker, [name]))[name], held: held.includes(`spinhole-copy-${id}`) };
}

// File locks in the browser cannot see other tabs: a tab opened while another runs must leave
// that tab's crash file alone (its copy lock is held), and only once that tab has closed does
// a start take the file over, empty as a clean tab leaves it: removed, with no report.
test('a tab takes over only the crash files of closed tabs', { timeout: 180000 }, async (t) => {
  const { browser, url: site } = await openChromium(t);
  const { pages: [first, second, third], errors } = await openTabs(browser, 3);
  const url = `${site}?seed=7`;
  await openGame(first, url);
  await exchangeByHiding(first);
  const stored = await crashFileOf(first, first);
  assert.deepEqual([stored.stored, stored.held], [[], true], 'the first tab stored its empty crash file');

  await openGame(second, url);
  await exchangeByHiding(second);
  const names = await second.evaluate(() => FS.readdir('/data'));
  assert.ok(names.includes(stored.name), `the second tab left the file in its folder: ${names}`);
  const whileOpen = await crashFileOf(first, second);
  assert.deepEqual([whileOpen.stored, whileOpen.held], [[], true],
                   'the file is still stored and the first tab\'s lock held');

  await first.close();
  // The browser lets go of a closed tab's locks as it tears the tab down, a moment later.
  for (let tries = 0; (await crashFileOf(second, second, stored.id)).held; tries++) {
    assert.ok(tries < 100, 'the closed tab\'s lock is let go');
    await second.waitForTimeout(100);
  }
  const warnings = [];
  third.on('console', (m) => warnings.push(m.text()));
  await openGame(third, url);
  await exchangeByHiding(third);
  const open = [third, second].map((page) => crashFileOf(page, third));
  const kept = (await Promise.all(open)).map((file) => file.name).sort();
  const crashNames = (await third.evaluate(() => FS.readdir('/data'))).filter((n) => n.startsWith('crash-'));
  assert.deepEqual(crashNames.sort(), kept,
                   'the closed tab\'s file is taken over, the open one\'s kept, and no report made');
  assert.equal((await storedBytes(third, [stored.name]))[stored.name], undefined,
               'and removed from the storage');
  assert.deepEqual(warnings.filter((w) => w.includes('crash reporter')), [], 'no crash report said');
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

// The storage refuses one copy up (it is full): the tab says so once, and the analytics lines
// it appended in that exchange are stored with its next one, with those logged since, each
// once.
test('a copy the storage refused is made at the next exchange', { timeout: 180000 }, async (t) => {
  const { browser, url: site } = await openChromium(t);
  const { pages: [page], errors } = await openTabs(browser, 1);
  await openGame(page, `${site}?seed=7`);
  const settingsEvents = async () => {
    const log = await page.evaluate(storedLog);
    const text = (log['analytics.jsonl.1'] || '') + (log['analytics.jsonl'] || '');
    return text.split('\n').filter((line) => line && JSON.parse(line).eventId === '设置按钮').length;
  };
  const openSettings = async () => {
    await page.waitForTimeout(600);  // a new screen ignores taps for its first moment
    const [x, y] = (await status(page)).buttons.BtnSetting;
    await page.touchscreen.tap(x, y);
    await waitFor(page, 'UISetting', (v) => v.screens.includes('UISetting'));
    await page.waitForTimeout(600);
    await page.keyboard.press('Escape');
    await waitFor(page, 'the menu again', (v) => !v.screens.includes('UISetting'));
  };

  await openSettings();
  await exchangeByHiding(page);
  assert.equal(await settingsEvents(), 1, 'the storage holds the first line');

  await page.evaluate(() => {
    window.realPut = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = () => {
      throw new DOMException('the storage is full', 'QuotaExceededError');
    };
  });
  await openSettings();
  await openSettings();
  await exchangeByHiding(page);
  await page.evaluate(() => { IDBObjectStore.prototype.put = window.realPut; });
  assert.equal(await settingsEvents(), 1, 'the refused copy stored nothing');
  assert.equal(errors.length, 1, `one line says so: ${errors}`);
  assert.match(errors[0], /saving to the browser storage failed \(QuotaExceededError/);

  await openSettings();
  await exchangeByHiding(page);
  assert.equal(await settingsEvents(), 4, 'the lines of the refused copy, and the one since');
  assert.equal(errors.length, 1, `no more error lines: ${errors}`);
});
