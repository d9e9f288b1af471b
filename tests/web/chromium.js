// Debian's Chromium, headless, as every browser test starts it: software WebGL (no GPU on a
// test machine) and sound allowed without a gesture. `openChromium(t)` also serves
// build/web/ and closes both when the test `t` ends.
'use strict';

const path = require('node:path');
const { chromium } = require('playwright-core');
const { serve } = require('./serve');

const root = path.resolve(__dirname, '../../build/web');
const chromiumPath = process.env.SPINHOLE_CHROMIUM || '/usr/bin/chromium';
const launchOptions = {
  executablePath: chromiumPath,
  args: ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--ignore-gpu-blocklist',
         '--autoplay-policy=no-user-gesture-required'],
};

async function openChromium(t) {
  const server = await serve(root);
  const browser = await chromium.launch(launchOptions);
  t.after(async () => {
    await browser.close();
    await server.stop();
  });
  return { browser, url: server.url };
}

// Whether the page is ready: the game's module has run and its page interface is there.
const pageReady = (page) => page.waitForFunction(
  () => window.Module && Module.calledRun && window.spinhole, null, { timeout: 30000 });

module.exports = { root, chromiumPath, launchOptions, openChromium, pageReady };
