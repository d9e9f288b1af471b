// The player's journey (path.js) in the window build: a real X server (Xvfb, on a display
// number it picks itself), the mouse as the finger through xdotool, a fresh data folder,
// the game's status from --status-file, and a picture of every step in build/journey/window/.
//   node tests/web/journey/window.js BINARY
// Exits 0 when every step passes; without Xvfb or xdotool it says so and exits 77 (a skip),
// but in CI (CI=true) that is a failure.
'use strict';

const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { playJourney, kSeed, kVideoFrames } = require('./path.js');

const binary = path.resolve(process.argv[2] || 'build/release/apps/spinhole');
const outDir = process.env.SPINHOLE_JOURNEY_DIR || path.resolve(__dirname, '../../../build/journey/window');
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function have(tool) {
  try {
    execFileSync('sh', ['-c', `command -v ${tool}`], { stdio: 'ignore' });
    return true;
  } catch (_) {
    return false;
  }
}

// Xvfb picks a free display number and writes it to the pipe it is given.
function startX() {
  return new Promise((resolve, reject) => {
    const x = spawn('Xvfb', ['-displayfd', '1', '-screen', '0', '720x1280x24', '-nolisten', 'tcp'],
                    { stdio: ['ignore', 'pipe', 'ignore'] });
    let text = '';
    x.stdout.on('data', (chunk) => {
      text += chunk;
      const m = /^(\d+)\n/.exec(text);
      if (m) resolve({ process: x, display: `:${m[1]}` });
    });
    x.on('exit', (code) => reject(new Error(`Xvfb ended (${code}) before it gave a display`)));
    setTimeout(() => reject(new Error('Xvfb gave no display within 10 s')), 10000);
  });
}

async function main() {
  const missing = ['Xvfb', 'xdotool', 'import'].filter((t) => !have(t));
  if (missing.length) {
    const message = `window journey: ${missing.join(', ')} missing (scripts/install-deps)`;
    if (process.env.CI === 'true') throw new Error(message);
    console.log(`SKIPPED: ${message}`);
    return 77;
  }
  fs.rmSync(outDir, { recursive: true, force: true });
  fs.mkdirSync(outDir, { recursive: true });
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'spinhole-journey-'));
  const dataDir = path.join(home, 'data');
  const statusFile = path.join(home, 'status.json');
  const x = await startX();
  const env = { ...process.env, DISPLAY: x.display, SDL_AUDIODRIVER: 'dummy',
                ALSOFT_DRIVERS: 'null', LANGUAGE: 'zh_CN', LANG: 'zh_CN.UTF-8' };
  delete env.LC_ALL;
  delete env.LC_MESSAGES;
  const xdo = (...args) => execFileSync('xdotool', args, { env, encoding: 'utf8' }).trim();

  let game = null;
  const errors = [];
  const log = fs.createWriteStream(path.join(outDir, 'game.log'));
  function startGame() {
    fs.rmSync(statusFile, { force: true });
    game = spawn(binary, ['--data-dir', dataDir, '--seed', String(kSeed), '--ads-video',
                          String(kVideoFrames), '--status-file', statusFile],
                 { env, stdio: ['ignore', 'pipe', 'pipe'] });
    for (const stream of [game.stdout, game.stderr]) {
      let rest = '';
      stream.on('data', (chunk) => {
        log.write(chunk);
        const lines = (rest + chunk).split('\n');
        rest = lines.pop();
        for (const line of lines) if (line.startsWith('[error]')) errors.push(line);
      });
    }
    game.exited = new Promise((resolve) => game.on('exit', resolve));
  }
  // The game's window: the play window, or the one a replay is watched in.
  function windowId() {
    try {
      const ids = xdo('search', '--onlyvisible', '--pid', String(game.pid)).split('\n');
      return ids[ids.length - 1] || null;
    } catch (_) {
      return null;
    }
  }
  let lastWindow = null;
  function at(px, py) {
    const id = windowId();
    if (!id) throw new Error('the game has no window');
    if (id !== lastWindow) {
      xdo('windowfocus', '--sync', id);
      lastWindow = id;
    }
    xdo('mousemove', '--window', id, String(Math.round(px)), String(Math.round(py)));
    return id;
  }

  let shots = 0;
  const driver = {
    status: async () => {
      try {
        return JSON.parse(fs.readFileSync(statusFile, 'utf8'));
      } catch (_) {
        return null;
      }
    },
    down: async (px, py) => { at(px, py); xdo('mousedown', '1'); },
    up: async () => { xdo('mouseup', '1'); },
    tap: async (px, py) => {
      at(px, py);
      xdo('mousedown', '1');
      await sleep(70);
      xdo('mouseup', '1');
    },
    back: async () => {
      const id = windowId();
      xdo('windowfocus', '--sync', id);
      xdo('key', 'Escape');
    },
    shot: async (name) => {
      const file = path.join(outDir, `${String(++shots).padStart(2, '0')}-${name.replace(/\W+/g, '-')}.png`);
      const id = windowId();
      if (!id) return '';
      execFileSync('import', ['-window', id, file], { env, stdio: 'ignore' });
      return file;
    },
    restart: async () => {
      game.kill('SIGTERM');
      await game.exited;
      startGame();
    },
    errors: () => errors,
  };

  const start = Date.now();
  let code = 1;
  try {
    startGame();
    const failed = await playJourney(driver, (name, ok, detail) => {
      const mark = ok === true ? 'ok  ' : ok === false ? 'FAIL' : 'skip';
      const at = ((Date.now() - start) / 1000).toFixed(1);
      console.log(`${mark} window journey (${at} s): ${name}${detail ? ` - ${detail}` : ''}`);
    });
    code = failed ? 1 : 0;
  } finally {
    console.log(`window journey: ${((Date.now() - start) / 1000).toFixed(1)} s; pictures and ` +
                `the game's log in ${outDir}`);
    if (game && game.exitCode === null) {
      game.kill('SIGTERM');
      await Promise.race([game.exited, sleep(3000)]);
      if (game.exitCode === null) game.kill('SIGKILL');
    }
    x.process.kill('SIGTERM');
    fs.rmSync(home, { recursive: true, force: true });
  }
  return code;
}

main().then((code) => process.exit(code), (e) => {
  console.error(`window journey: ${e.message}`);
  process.exit(1);
});
