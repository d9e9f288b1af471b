// Reading the game's status from its page, and waiting on it.
'use strict';

const assert = require('node:assert/strict');

const status = (page) => page.evaluate(() => window.spinhole.status());

// Polls the status until `predicate` (which may act, and may be async) holds; fails naming
// `what` with the last status seen.
async function waitFor(page, what, predicate, timeout = 20000, poll = 100) {
  const start = Date.now();
  for (;;) {
    const s = await status(page).catch(() => null);
    if (s && (await predicate(s))) return s;
    if (Date.now() - start > timeout)
      assert.fail(`${what} within ${timeout} ms; last status ${JSON.stringify(s)}`);
    await page.waitForTimeout(poll);
  }
}

// Headless tabs are never hidden: the page is told so the way a browser tells it.
const setHidden = (page, hidden) => page.evaluate((h) => {
  Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
  Object.defineProperty(document, 'visibilityState', { configurable: true,
                                                       get: () => (h ? 'hidden' : 'visible') });
  document.dispatchEvent(new Event('visibilitychange'));
}, hidden);

module.exports = { status, waitFor, setHidden };
