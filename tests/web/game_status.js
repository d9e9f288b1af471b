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

module.exports = { status, waitFor };
