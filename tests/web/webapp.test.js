// The browser build as a phone's web app: Chromium finds it installable, it opens and plays
// with the server gone after a first visit, and a new build published beside it (the same
// files under another build id, as tools/web_stamp writes) runs at the next start with the
// saves untouched. Prints how long the first drawn menu took, fresh and on a repeat visit.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { chromium, devices } = require('playwright-core');
const { serve } = require('./serve');
const { waitFor } = require('./game_status');

const repo = path.resolve(__dirname, '../..');
const built = path.join(repo, 'build/web');
const chromiumPath = process.env.SPINHOLE_CHROMIUM || '/usr/bin/chromium';


// Polls a function of the page until it gives true.
async function pageWaitsFor(page, what, fn, timeout = 30000) {
  const start = Date.now();
  for (;;) {
    const value = await page.evaluate(fn).catch(() => false);
    if (value === true) return;
    if (Date.now() - start > timeout) assert.fail(`${what} within ${timeout} ms (last: ${value})`);
    await page.waitForTimeout(200);
  }
}

// The names of the page's caches and how many entries each holds.
const cacheSummary = (page) => page.evaluate(async () => {
  const out = {};
  for (const name of await caches.keys()) out[name] = (await (await caches.open(name)).keys()).length;
  return out;
});

// Navigation to the first drawn menu, in milliseconds, and the part of it from the
// WebAssembly instance being ready to the first drawn frame (the page's performance marks).
async function openMenu(page, url) {
  const start = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.calledRun && window.spinhole,
                             null, { timeout: 30000 });
  const s = await waitFor(page, 'the main menu', (v) => v.screens.includes('UIMain'), 20000, 20);
  const ms = Date.now() - start;
  const startUp = await page.evaluate(() => {
    const at = (name) => performance.getEntriesByName(name)[0];
    const instance = at('spinhole-instance');
    const frame = at('spinhole-first-frame');
    return instance && frame ? frame.startTime - instance.startTime : NaN;
  });
  return { s, ms, startUp };
}

// The page's worker controls it and holds every file of its build.
function offlineCopyReady(page) {
  return pageWaitsFor(page, 'the offline copy', async () => {
    const reg = await navigator.serviceWorker.getRegistration();
    if (!navigator.serviceWorker.controller || !reg || !reg.active) return false;
    const names = await caches.keys();
    return names.length === 1 && (await (await caches.open(names[0])).keys()).length >= 9;
  });
}

// A copy of the build published under another id, by stamping alone.
function publishCopy(id) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'spinhole-web-'));
  for (const name of fs.readdirSync(built)) fs.copyFileSync(path.join(built, name), path.join(folder, name));
  const stamped = execFileSync(path.join(repo, 'tools/web_stamp'), [folder, '--build-id', id])
                      .toString().trim();
  assert.equal(stamped, id);
  return folder;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

test('the web app installs, opens offline and takes an update', { timeout: 180000 }, async (t) => {
  assert.ok(fs.existsSync(path.join(built, 'sw.js')), 'build/web/ holds the build (scripts/web)');
  const first = publishCopy('first-build');
  const second = publishCopy('second-build');
  const site = await serve(first);
  const launchArgs = {
    executablePath: chromiumPath,
    args: ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--ignore-gpu-blocklist'],
  };
  // A persistent profile, new and empty: Chromium never offers to install from an incognito
  // one, which is what plain contexts are.
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'spinhole-profile-'));
  const context = await chromium.launchPersistentContext(profile,
                                                         { ...launchArgs, ...devices['Pixel 7'] });
  t.after(async () => {
    await context.close();
    await site.stop();
    for (const folder of [first, second, profile]) fs.rmSync(folder, { recursive: true, force: true });
  });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });

  await t.test('Chromium finds it installable', async () => {
    const { s } = await openMenu(page, site.url);
    assert.equal(s.build, 'first-build');
    await offlineCopyReady(page);
    const cdp = await context.newCDPSession(page);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    const manifest = await cdp.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, []);
  });

  // A record in the browser's storage, as the game writes it, to see it survive.
  await page.evaluate(() => {
    FS.writeFile('/data/playerdata.json', JSON.stringify({ highScore: 4321 }));
    return new Promise((resolve, reject) => FS.syncfs(false, (e) => (e ? reject(e) : resolve())));
  });

  await t.test('a repeat visit opens quickly (figures printed, not asserted)', async () => {
    const times = [];
    const startUps = [];
    for (let i = 0; i < 10; ++i) {
      const opened = await openMenu(page, site.url);
      times.push(opened.ms);
      startUps.push(opened.startUp);
    }
    console.log(`first drawn menu on a repeat visit: median ${median(times)} ms of ` +
                `${times.join(', ')} (${os.availableParallelism()} cores); goal <= 500 ms`);
    // The reload above first tears down the running game (its GPU context among it); the app
    // opened again from the home screen comes up in a tab of its own. No other game draws
    // meanwhile: the first page waits on a blank one.
    await page.goto('about:blank');
    const tabTimes = [];
    for (let i = 0; i < 10; ++i) {
      const tab = await context.newPage();
      const opened = await openMenu(tab, site.url);
      tabTimes.push(opened.ms);
      startUps.push(opened.startUp);
      await tab.close();
    }
    console.log(`first drawn menu on a repeat visit in a new tab: median ${median(tabTimes)} ms ` +
                `of ${tabTimes.join(', ')}`);
    const browser = await chromium.launch(launchArgs);
    const freshTimes = [];
    for (let i = 0; i < 10; ++i) {
      const fresh = await browser.newContext({ ...devices['Pixel 7'] });
      const opened = await openMenu(await fresh.newPage(), site.url);
      freshTimes.push(opened.ms);
      startUps.push(opened.startUp);
      await fresh.close();
    }
    await browser.close();
    console.log(`first drawn menu with a fresh profile: median ${median(freshTimes)} ms of ` +
                `${freshTimes.join(', ')}; goal <= 1200 ms`);
    console.log('from the WebAssembly instance to the first drawn frame: median ' +
                `${median(startUps).toFixed(0)} ms over these ${startUps.length} starts`);
  });

  await t.test('with the server gone the game opens from its offline copy and plays', async () => {
    await site.stop();
    const { s } = await openMenu(page, site.url);
    assert.equal(s.build, 'first-build');
    assert.equal(s.best, 4321, 'the record is read');
    const [x, y] = s.buttons.BtnPlay;
    await page.touchscreen.tap(x, y);
    await waitFor(page, 'a run', (v) => v.scene === 'Game' && v.screens.includes('UIGameView'));
  });

  await t.test('a published update runs at the next start; the saves stay', async () => {
    // On the same port: the same origin, so the same storage and worker.
    const again = await serve(second, Number(new URL(site.url).port));
    t.after(() => again.stop());
    const url = again.url;
    let s = (await openMenu(page, url)).s;
    assert.equal(s.build, 'second-build', 'the next start runs the new build');
    assert.equal(s.best, 4321, 'the record is still there');
    await pageWaitsFor(page, "the old build's cache to go", async () => {
      const names = await caches.keys();
      return names.length === 1 && names[0] === 'spinhole-second-build';
    });
    s = (await openMenu(page, url)).s;
    assert.equal(s.build, 'second-build');
    assert.deepEqual(await cacheSummary(page), { 'spinhole-second-build': 9 });
  });

  assert.deepEqual(errors, [], 'no page errors');

  await t.test('offline with a file missing from the offline copy, the page says so', async () => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'spinhole-profile-'));
    const other = await chromium.launchPersistentContext(folder,
                                                         { ...launchArgs, ...devices['Pixel 7'] });
    const site2 = await serve(first);
    try {
      const p = other.pages()[0] || (await other.newPage());
      await openMenu(p, site2.url);
      await offlineCopyReady(p);
      await p.evaluate(async () => {
        const cache = await caches.open((await caches.keys())[0]);
        for (const request of await cache.keys())
          if (new URL(request.url).pathname.endsWith('/spinhole.wasm')) await cache.delete(request);
      });
      await other.setOffline(true);
      await p.goto(site2.url);
      await p.waitForFunction(() => /spinhole\.wasm/.test(
          document.getElementById('loading-text').textContent), null, { timeout: 20000 });
      assert.match(await p.locator('#loading-text').textContent(), /离线|offline/i);
    } finally {
      await other.close();
      await site2.stop();
      fs.rmSync(folder, { recursive: true, force: true });
    }
  });
});
