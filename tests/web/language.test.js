// The page's first words follow the browser's preferred language, as the game's first start
// does: Chinese for a zh browser, English for any other.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const http = require('node:http');
const fs = require('node:fs');
const path = require('node:path');
const { chromium, devices } = require('playwright-core');

const root = path.resolve(__dirname, '../../build/web');
const chromiumPath = process.env.SPINHOLE_CHROMIUM || '/usr/bin/chromium';

// Only the page itself: the loading text shows while the game's files are still missing.
function servePageOnly() {
  const server = http.createServer((req, res) => {
    const name = new URL(req.url, 'http://x').pathname;
    if (name !== '/' && name !== '/index.html') {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': 'text/html' });
    res.end(fs.readFileSync(path.join(root, 'index.html')));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

test('the page speaks the browser\'s language', { timeout: 60000 }, async (t) => {
  const server = await servePageOnly();
  const browser = await chromium.launch({ executablePath: chromiumPath });
  t.after(async () => {
    await browser.close();
    server.close();
  });
  const url = `http://127.0.0.1:${server.address().port}/`;
  const cases = [
    { locale: 'zh-CN', lang: 'zh', loading: '加载中…', failed: '无法加载游戏' },
    { locale: 'zh-TW', lang: 'zh', loading: '加载中…', failed: '无法加载游戏' },
    { locale: 'en-US', lang: 'en', loading: 'Loading…', failed: 'The game could not load' },
    { locale: 'fr-FR', lang: 'en', loading: 'Loading…', failed: 'The game could not load' },
  ];
  for (const c of cases) {
    await t.test(c.locale, async () => {
      const context = await browser.newContext({ ...devices['Pixel 7'], locale: c.locale });
      const page = await context.newPage();
      // The game's script is held, then refused: the text says it loads, then that it failed.
      // The code, fetched from the page's first moment, is held throughout.
      await page.route(/\/spinhole\.wasm(\?|$)/, () => {});
      let refuse = null;
      const held = new Promise((resolve) => page.route(/\/spinhole\.js(\?|$)/, (route) => {
        refuse = () => route.abort();
        resolve();
      }));
      await page.goto(url, { waitUntil: 'domcontentloaded' });
      await held;
      assert.equal(await page.evaluate(() => document.documentElement.lang), c.lang);
      assert.equal(await page.locator('#loading-text').textContent(), c.loading);
      await refuse();
      await page.waitForFunction(() => document.getElementById('loading').classList.contains('failed'));
      assert.equal(await page.locator('#loading-text').textContent(), c.failed);
      await context.close();
    });
  }
});
