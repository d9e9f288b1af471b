// A first-time player's whole path through the game, the same for every front-end: the
// menu, the four tutorial steps, runs played with a person's delay (player.js) until one
// reaches the continue offer (the first, as a rule), a video to its end, the countdown, the
// end screen, a skin unlocked by videos, the language switched and back, the best run
// watched, and a restart that keeps everything. Every decision and check reads the game's
// status (game/screens/game_status.h).
//
// A driver gives the front-end's hands and eyes, in the status' own units (its "view"):
//   status()           the status now, or null while there is none
//   down(x, y), up()   the finger
//   tap(x, y)          a short touch
//   back()             the phone's back key (Escape)
//   shot(name)         keeps a picture of the screen; returns its path
//   restart()          closes the game and opens it again on the same saved data
//   errors()           error lines the game or page has logged so far
// SPINHOLE_JOURNEY_SEED picks another seed; SPINHOLE_JOURNEY_DEBUG=FILE appends, for every
// run, the player's last looks before it ended (ball, finger, the field's parts near the ball).
'use strict';

const { Player } = require('./player.js');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A human's reaction: at least 0.3 s from seeing something to touching.
const kReactionMs = 300;
// How often the player looks at the game (its finger follows its looks' plans in between).
const kPollMs = 15;
// A seed whose first minute of field lets a plain player reach 300 points in one run.
const kSeed = Number(process.env.SPINHOLE_JOURNEY_SEED || 35);
// Frames of 1/120 s: a video of half a second.
const kVideoFrames = 60;
// The video's close button once the video has played to its end (both languages).
const kClaimReward = /领取奖励|claim reward/i;
const kRunsForContinue = 4;
// A run worth continuing.
const kEnoughScore = 300;
// The skin only videos unlock (no record condition), and how many it takes at most.
const kVideoSkin = '8';
const kMostSkinVideos = 5;

const cjk = /[\u3000-\u303f\u4e00-\u9fff\uff00-\uffef]/;

class StepFailure extends Error {}

const open = (s, screen) => !!s && s.screens.includes(screen);
const labelsOf = (s) => Object.values(s.labels).flat();

function insideView(s, rect) {
  const [w, h] = s.view;
  return rect[0] >= -0.5 && rect[1] >= -0.5 && rect[0] + rect[2] <= w + 0.5 &&
         rect[1] + rect[3] <= h + 0.5;
}

function pointInView(s, p) {
  return !!p && p[0] >= 0 && p[1] >= 0 && p[0] <= s.view[0] && p[1] <= s.view[1];
}

// Runs the journey with `driver`; `report(name, ok, detail)` hears each step. The first
// failed step ends it, unless `keepGoing` (SPINHOLE_JOURNEY_KEEP_GOING=1: to see what lies
// beyond a known fault). Returns the first failed step's name, or null.
async function playJourney(driver, report = () => {},
                           keepGoing = process.env.SPINHOLE_JOURNEY_KEEP_GOING === '1') {
  let last = null;
  const read = async () => {
    const s = await driver.status();
    if (s) last = s;
    return s;
  };
  // Polls the status until `predicate` holds (it may act on each status it sees).
  async function waitFor(what, predicate, timeoutMs = 15000, pollMs = kPollMs) {
    const start = Date.now();
    for (;;) {
      const s = await read();
      if (s && (await predicate(s))) return s;
      if (Date.now() - start > timeoutMs) {
        const seen = last ? JSON.stringify({ screens: last.screens, scene: last.scene,
                                             score: last.score, tutorial: last.tutorial })
                          : 'none';
        throw new StepFailure(`no ${what} within ${timeoutMs} ms; last status ${seen}`);
      }
      await sleep(pollMs);
    }
  }
  const check = (ok, message) => { if (!ok) throw new StepFailure(message); };
  async function press(name, s) {
    const at = s.buttons[name];
    check(at, `no button ${name} on ${s.screens.join(', ')}`);
    await sleep(kReactionMs);
    await driver.tap(at[0], at[1]);
  }
  // Where the finger goes to spin the ball: high in the middle, clear of every button.
  const playPoint = (s) => [s.view[0] * 0.5, s.view[1] * 0.3];

  let failed = null;
  async function step(name, body) {
    if (failed && !keepGoing) {
      report(name, null, `not reached: step "${failed}" failed`);
      return;
    }
    const earlier = driver.errors().length;
    try {
      const note = await body();
      const errors = driver.errors().slice(earlier);
      check(errors.length === 0, `the game logged errors: ${errors.join(' | ')}`);
      await driver.shot(name);
      report(name, true, note || '');
    } catch (e) {
      failed = failed || name;
      holding = false;
      await driver.up();
      let picture = '';
      try { picture = await driver.shot(`FAILED-${name}`); } catch (_) { /* no picture */ }
      report(name, false, `${e.message}${picture ? ` (screenshot ${picture})` : ''}`);
    }
  }

  // The finger on the field: down at the play point, or up.
  let holding = false;
  async function hold(on, s) {
    if (on === holding) return;
    holding = on;
    if (on) {
      const [x, y] = playPoint(s);
      await driver.down(x, y);
    } else {
      await driver.up();
    }
  }
  // In play the finger follows the player's looks (player.js), a reaction late; while the
  // run is paused or a tutorial step shows, the player only watches.
  const player = new Player(kReactionMs);
  async function rhythm(v) {
    if (!v.playing || v.paused || v.tutorial.step > 0 || !v.field.ball) {
      player.reset(holding);
      return;
    }
    await hold(player.look(v, Date.now()), v);
  }
  // A tutorial left unpassed starts again with the next run: held through its spin step,
  // each other step tapped once read.
  let stepSeen = 0, stepSince = 0;
  async function tapThroughTutorial(v) {
    const n = v.tutorial.step;
    if (n === 1) return hold(true, v);
    if (n === 0) { stepSeen = 0; return; }
    if (n !== stepSeen) {
      stepSeen = n;
      stepSince = Date.now();
      await hold(false, v);
    } else if (Date.now() - stepSince > 1200) {
      const [x, y] = playPoint(v);
      await driver.tap(x, y);
      stepSince = Date.now();
    }
  }
  // Plays until the run ends; after `forMs`, or once the score reaches `enough`, the finger
  // stays off and the ball falls (the journey has what it came for; it keeps the test short).
  async function playRun(what, forMs = Infinity, enough = kEnoughScore) {
    const start = Date.now();
    let lastBall = null;
    const trail = [];
    let hiddenSince = null, longestHiddenMs = 0;  // the HUD's score, in play
    const s = await waitFor(what, async (v) => {
      if (open(v, 'UIResurrection') || open(v, 'UIGameOver')) return true;
      if (v.playing && !v.paused && open(v, 'UIGameView') && !v.hudScoreVisible) {
        hiddenSince = hiddenSince || Date.now();
        longestHiddenMs = Math.max(longestHiddenMs, Date.now() - hiddenSince);
      } else {
        hiddenSince = null;
      }
      await tapThroughTutorial(v);
      if (Date.now() - start > forMs || v.score >= enough) return hold(false, v).then(() => false);
      if (v.field.ball) lastBall = v.field.ball;
      if (process.env.SPINHOLE_JOURNEY_DEBUG) {
        const nearBall = (p) => v.field.ball &&
          Math.abs(((p.rotation - v.field.ball.rotation + 540) % 360) - 180) < 40;
        trail.push({ at: Date.now(), holding, ball: v.field.ball, score: v.score,
                     near: [...v.field.barriers, ...v.field.balls].filter(nearBall) });
        if (trail.length > 30) trail.shift();
      }
      await rhythm(v);
      return false;
    }, 90000);
    await hold(false, s);
    if (process.env.SPINHOLE_JOURNEY_DEBUG)
      require('fs').appendFileSync(process.env.SPINHOLE_JOURNEY_DEBUG, JSON.stringify(trail) + '\n');
    // How it ended, as last seen: in the hole, or against something out on the field.
    const end = !lastBall ? '' : lastBall.height < 8 ? ' (fell in)' : ` (hit at ${lastBall.height})`;
    return { status: s, ms: Date.now() - start, end, longestHiddenMs };
  }

  const video = async (what) => {
    // The stand-in loads for 30 frames first: a loaded machine draws only a few a second.
    await waitFor(`${what}: the video`, (v) => open(v, 'AdVideoOverlay'), 25000);
    // Watched to its end: the close button says that closing now earns the reward.
    const v = await waitFor(`${what}: the video's end`, (x) => (x.labels.AdVideoOverlay || [])
      .some((l) => kClaimReward.test(l.text)), 25000);
    await press('Close', v);
    await waitFor(`${what}: the video to close`, (x) => !open(x, 'AdVideoOverlay'), 5000);
  };

  let s = null;
  await step('menu', async () => {
    s = await waitFor('main menu', (v) => open(v, 'UIMain') && v.scene === 'Start', 40000);
    check(s.best === 0, `a fresh start has no best score, not ${s.best}`);
    check(s.seed === kSeed, `the game runs seed ${kSeed}, not ${s.seed}`);
    check(s.labels.UIMain.length > 0, 'the menu shows no text');
  });

  let runStart = 0;
  await step('play', async () => {
    await press('BtnPlay', s);
    runStart = Date.now();
    s = await waitFor('run with the spin step', (v) => v.scene === 'Game' && v.tutorial.step === 1);
  });

  // What a step shows wrongly: no tip, a bubble without text, or outside the picture.
  const bubbleProblems = (v, n) => {
    const problems = [];
    if (!v.tutorial.tip.trim()) problems.push(`step ${n} shows no tip`);
    if (n === 1) return problems;
    if (v.tutorial.bubbles.length === 0) problems.push(`step ${n} shows no speech bubble`);
    for (const b of v.tutorial.bubbles) {
      if (!b.text.trim() || b.textAlpha <= 0.2) problems.push(`step ${n}: the bubble shows no text`);
      if (!b.rect || !insideView(v, b.rect))
        problems.push(`step ${n}: the bubble ${JSON.stringify(b.rect)} lies outside the picture ${v.view}`);
      if (!pointInView(v, b.target))
        problems.push(`step ${n}: its target ${JSON.stringify(b.target)} lies outside the picture ${v.view}`);
    }
    return problems;
  };

  await step('tutorial step 1', async () => {
    check(bubbleProblems(s, 1).length === 0, bubbleProblems(s, 1).join('; '));
    await sleep(500);  // reads the tip
    await hold(true, s);
    s = await waitFor('end of the spin step', (v) => v.tutorial.step !== 1, 10000);
    await hold(false, s);  // and watches the ball drop back to the centre
  });

  for (const n of [2, 3, 4]) {
    await step(`tutorial step ${n}`, async () => {
      // Between the tap steps the player only reads: the tap throws the ball out and the
      // game keeps it up (and shielded) until it falls back to the next step.
      let seen = null;
      await waitFor(`tutorial step ${n}`, (v) => {
        if (v.tutorial.step === n) { seen = v; return true; }
        return open(v, 'UIResurrection') || open(v, 'UIGameOver');
      }, 10000);
      check(seen, `the ball was lost before step ${n}`);
      // The bubble pops in; a step whose bubble never shows its text fails below.
      s = await waitFor(`step ${n}'s bubble`, (v) => v.tutorial.step !== n ||
        bubbleProblems(v, n).length === 0, 1500).catch(() => last);
      await driver.shot(`tutorial step ${n} shown`);
      const problems = bubbleProblems(s, n);
      await sleep(kReactionMs);  // reads it
      const [x, y] = playPoint(s);
      await driver.tap(x, y);
      s = await waitFor(`the end of step ${n}`, (v) => v.tutorial.step !== n, 5000);
      check(problems.length === 0, problems.join('; '));
    });
  }

  let run = null;
  await step('first run', async () => {
    run = await playRun('the end of the first run');
    const ms = Date.now() - runStart;
    check(ms >= 5000, `the first run ended ${ms} ms after it began (under 5 s)${run.end}`);
    // Once the tutorial lets go the ball has a moment to be caught: it does not fall in
    // before the finger, a reaction after the last tap, has had a second to hold.
    check(run.ms >= 700 || !run.end.includes('fell in'),
          `the ball fell in ${run.ms} ms after the tutorial's last step`);
    // The score may fade for a moment, but a player never loses sight of it.
    check(run.longestHiddenMs <= 500,
          `the score was not shown for ${run.longestHiddenMs} ms in a row during play`);
    return `${run.status.score} points in ${(ms / 1000).toFixed(1)} s`;
  });

  await step('continue offer', async () => {
    const scores = [run.status.score + run.end];
    for (let runs = 1; !open(run.status, 'UIResurrection'); ++runs) {
      check(runs < kRunsForContinue,
            `no run of 300 points in ${kRunsForContinue} runs: ${scores.join(', ')}`);
      await driver.shot(`run-${runs}-over`);
      await sleep(300);  // the end screen ignores presses in its first half second
      await press('BtnRestart', await waitFor('the restart button', (v) => !!v.buttons.BtnRestart));
      await waitFor('a new run', (v) => v.playing && !open(v, 'UIGameOver'));
      run = await playRun(`the end of run ${runs + 1}`);
      scores.push(run.status.score + run.end);
    }
    s = run.status;
    check(s.score >= 300, `the offer came at ${s.score} points`);
    return `runs scored ${scores.join(', ')}`;
  });

  await step('continue video', async () => {
    await sleep(300);  // the offer ignores presses in its first half second
    await press('BtnAdRelife', await read());
    await video('the continue');
    s = await waitFor('the countdown', (v) => open(v, 'UIRelifeTime'), 5000);
  });

  await step('play resumes', async () => {
    s = await waitFor('play after the countdown',
                      (v) => !open(v, 'UIRelifeTime') && v.playing && !v.paused, 8000);
    check(s.hudScoreVisible, 'the score is not shown once play resumes');
  });

  await step('end screen', async () => {
    run = await playRun('the end of the continued run', 0);
    s = await waitFor('the end screen', (v) => open(v, 'UIGameOver'), 10000);
    check(s.best >= 300, `the best score is ${s.best}`);
    check(s.labels.UIGameOver.length > 0, 'the end screen shows no text');
  });
  const best = s ? s.best : 0;

  await step('skins', async () => {
    await sleep(300);  // the end screen ignores presses in its first half second
    await press('BtnHome', s);
    s = await waitFor('main menu', (v) => open(v, 'UIMain'), 10000);
    await press('BtnSkin', s);
    s = await waitFor('skin screen', (v) => open(v, 'UISkin') && v.skins.cells.length > 0);
    const cell = s.skins.cells.find((c) => c.id === kVideoSkin);
    check(cell, `no cell for skin ${kVideoSkin}`);
    await sleep(kReactionMs);
    await driver.tap(cell.at[0], cell.at[1]);
    s = await waitFor(`skin ${kVideoSkin} shown`, (v) => v.skins.shown === kVideoSkin);
    for (let n = 0; !s.skins.unlocked.includes(kVideoSkin); ++n) {
      check(n < kMostSkinVideos, `skin ${kVideoSkin} still locked after ${n} videos`);
      await press('BtnWatchAdUnlock', s);
      await video(`skin video ${n + 1}`);
      s = await waitFor('the skin screen again', (v) => !!v.buttons.BtnWatchAdUnlock ||
                        v.skins.unlocked.includes(kVideoSkin), 3000);
    }
    await driver.shot('skin-unlocked');
    await press('BtnBack', s);
    s = await waitFor('main menu', (v) => open(v, 'UIMain') && !open(v, 'UISkin'));
  });

  await step('settings', async () => {
    await press('BtnSetting', s);
    s = await waitFor('settings', (v) => open(v, 'UISetting'));
    await sleep(300);  // settled
    const before = await read();
    const first = before.language;
    const other = first === 'en' ? 'zh' : 'en';
    const texts = (v) => labelsOf(v).map((l) => l.text).sort();
    await press('BtnLanguage', before);
    s = await waitFor(`language ${other}`, (v) => v.language === other);
    await sleep(300);
    const switched = await read();
    await driver.shot(`settings ${other}`);
    await press('BtnLanguage', switched);
    s = await waitFor(`language ${first} again`, (v) => v.language === first);
    await sleep(300);
    s = await read();
    const back = texts(s);
    await press('BtnClose', s);
    s = await waitFor('main menu', (v) => open(v, 'UIMain') && !open(v, 'UISetting'));
    // Every label followed the switch: none was left in the other script, none read as it
    // did (numbers alone aside), and switching back gave the first labels again.
    const stale = labelsOf(switched).filter((l) => (other === 'en') === cjk.test(l.text));
    check(stale.length === 0,
          `after the switch to ${other} these labels did not change: ` +
          stale.map((l) => JSON.stringify(l.text)).join(', '));
    const kept = texts(switched).filter((t) => /\p{L}/u.test(t) && texts(before).includes(t));
    check(kept.length === 0, `labels unchanged by the switch: ${kept.join(', ')}`);
    check(JSON.stringify(back) === JSON.stringify(texts(before)),
          `switched back, the labels differ: ${back} against ${texts(before)}`);
  });

  await step('records', async () => {
    await press('BtnRecord', s);
    s = await waitFor('records', (v) => open(v, 'UIHistory'));
    await sleep(300);
    s = await read();
    check(s.buttons.BtnWatchBest, 'the records screen offers no "watch best run"');
    await press('BtnWatchBest', s);
    s = await waitFor('the best run playing', (v) => v.replay.watching && v.scene === 'Game');
    const startScore = s.score;
    await sleep(3000);
    s = await read();
    check(s.replay.watching, 'the replay stopped within 3 s');
    check(s.score !== startScore || s.round > 0, 'nothing moved in 3 s of the replay');
    await driver.back();
    s = await waitFor('the menu after the replay',
                      (v) => !v.replay.watching && open(v, 'UIMain'), 15000);
  });

  await step('restart keeps everything', async () => {
    const language = last.language;
    await driver.restart();
    s = await waitFor('main menu after the restart', (v) => open(v, 'UIMain'), 40000);
    check(s.best === best, `best score ${s.best}, was ${best}`);
    check(s.skins.unlocked.includes(kVideoSkin), `skin ${kVideoSkin} locked again`);
    check(s.language === language, `language ${s.language}, was ${language}`);
    await press('BtnPlay', s);
    s = await waitFor('a run', (v) => v.scene === 'Game' && v.playing);
    await sleep(500);  // a tutorial would open its first step at once
    s = await read();
    check(s.tutorial.passed === true && s.tutorial.step === 0, 'the tutorial came back');
  });

  return failed;
}

module.exports = { playJourney, kSeed, kVideoFrames };
