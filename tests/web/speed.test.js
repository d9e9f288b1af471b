// The simulator's speed in the browser beside the native build: the same stretch of a run
// (a seed, the autoplay bot, simulated seconds) stepped by the browser build's code (the
// page's `sim` mode) and by build/release/apps/spinhole, taken in turns, and the ratio of
// the medians printed with the core count. Two stretches: the first seconds of a fresh page
// (the browser still compiling its faster code as the run goes), and as long a stretch after
// a warm-up, as in a game played on. Figures, never asserted. Both runs take the same number
// of steps; whether they also end alike (score, round, level) is printed: the two builds'
// floating point is not bit for bit the same (their C libraries' sinf and cosf), so a long
// enough run parts at some point, and then the two stretches are alike only on average.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { chromium } = require('playwright-core');
const { serve } = require('./serve');

const repo = path.resolve(__dirname, '../..');
const built = path.join(repo, 'build/web');
const native = process.env.SPINHOLE_NATIVE || path.join(repo, 'build/release/apps/spinhole');
const chromiumPath = process.env.SPINHOLE_CHROMIUM || '/usr/bin/chromium';
const seed = process.env.SPINHOLE_SPEED_SEED || '7';
const seconds = Number(process.env.SPINHOLE_SPEED_SECONDS || 300);
const warmUp = Number(process.env.SPINHOLE_SPEED_WARM_UP || 300);
const turns = Number(process.env.SPINHOLE_SPEED_TURNS || 5);

// "score S, round R, ..., N frames" and "stepped N frames in X ms, ..." from one run.
function parseRun(lines) {
  const summary = lines.find((l) => /^score \d+/.test(l));
  const timing = lines.map((l) => /^stepped (\d+) frames in ([0-9.]+) ms/.exec(l)).find(Boolean);
  assert.ok(summary && timing, `a run's summary and timing in: ${lines.join(' | ')}`);
  return { summary, frames: Number(timing[1]), ms: Number(timing[2]) };
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

test('the simulator in WebAssembly beside the native build (figures printed)', {
  timeout: 300000,
  skip: fs.existsSync(native) ? false : `no native build at ${native} (cmake --build --preset release)`,
}, async (t) => {
  assert.ok(fs.existsSync(path.join(built, 'spinhole.wasm')), 'build/web/ holds the build (scripts/web)');
  const site = await serve(built);
  const browser = await chromium.launch({ executablePath: chromiumPath });
  t.after(async () => {
    await browser.close();
    await site.stop();
  });

  async function inBrowser(from) {
    const page = await browser.newPage();
    const lines = [];
    page.on('console', (m) => lines.push(m.text()));
    await page.goto(`${site.url}?sim=${from + seconds}&from=${from}&seed=${seed}`);
    const start = Date.now();
    while (!lines.some((l) => l.startsWith('stepped ')) && Date.now() - start < 120000)
      await page.waitForTimeout(50);
    await page.close();
    return parseRun(lines);
  }
  function natively(from) {
    const out = execFileSync(native, ['sim', '--autoplay', '--seconds', String(from + seconds),
                                      '--timing-from', String(from), '--seed', seed]).toString();
    return parseRun(out.trim().split('\n'));
  }

  for (const [stretch, from] of [['from the start', 0], [`after ${warmUp} s`, warmUp]]) {
    const wasm = [];
    const nat = [];
    let alike = true;
    for (let i = 0; i < turns; ++i) {
      const w = await inBrowser(from);
      const n = natively(from);
      assert.equal(w.frames, n.frames, 'both builds timed as many steps');
      alike = alike && w.summary === n.summary;
      wasm.push(w.ms);
      nat.push(n.ms);
    }
    const ratio = median(wasm) / median(nat);
    const list = (values) => values.map((v) => v.toFixed(0)).join(', ');
    console.log(`simulator, seed ${seed}, ${seconds} s ${stretch} with the autoplay bot: ` +
                `WebAssembly median ${median(wasm).toFixed(1)} ms (${list(wasm)}), native ` +
                `${median(nat).toFixed(1)} ms (${list(nat)}); ${ratio.toFixed(2)} times the ` +
                `native time (${os.availableParallelism()} cores); goal <= 1.5; ` +
                (alike ? 'both runs ended alike' : 'the runs parted on the way (floating point)'));
  }
});
