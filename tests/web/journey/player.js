// The journey's player in play: reads the field from the game's status (field_status.h) and
// keeps the finger down or up as a person who watches the ball would, with a person's delay.
// Every look it pictures a few touch plans (hold, let go, or one switch between them) about a
// second ahead — the ball falling, turning, bounced by what lifts it (score and power-up
// balls, a barrier's breakable parts) and ended by a deadly part or the hole — and keeps the
// safest plan that scores. A plan chosen at one look reaches the finger only a reaction
// later; until then the finger does what earlier looks decided. The game's own numbers
// (game/gameplay/player_ball.h) give the ball's motion.
'use strict';

const kRules = {
  pull: 35,             // units/s²: half the ball's gravity
  bounce: 30,           // outward speed a bounce gives up to height 30 ...
  bounceFrom: 30, bounceTo: 50, bounceLeast: 5,  // ... then less, down to 5 at 50
  spinUp: 200, spinDown: 400, topSpin: 100,       // degrees/s², /s², /s
  deadHeight: 2,
  radius: 0.7,          // the ball's
};
const kStep = 1 / 120;          // the game's step, s
const kHorizon = 0.85;          // seconds pictured past the reaction
const kDecideEveryMs = 60;
// The plans, in seconds after they reach the finger: hold, let go, hold then let go, let go
// then hold.
const kSwitches = [0.15, 0.35, 0.6];
const kForever = 1e9;
const kPlans = [[0, kForever], [0, 0], ...kSwitches.map((t) => [0, t]),
                ...kSwitches.map((t) => [t, kForever])];
// How a pictured outcome is rated (as the simulator's bot rates its plans).
const kClearance = 1.5;         // units wanted between the ball and a deadly part
const kLowHeight = 8;

function bounceSpeed(h) {
  const r = kRules;
  if (h < r.bounceFrom) return r.bounce;
  if (h > r.bounceTo) return r.bounceLeast;
  return r.bounce - ((h - r.bounceFrom) * (r.bounce - r.bounceLeast)) / (r.bounceTo - r.bounceFrom);
}

const rad = (d) => (d * Math.PI) / 180;

// The status' field as parts on the field's plane (x = h sin r, z = h cos r), with their
// motion, each belonging to an owner that one touch removes whole.
function partsOf(field) {
  const parts = [];
  let owners = 0;
  for (const b of field.balls || []) {
    const a = rad(b.rotation);
    parts.push({ x: b.height * Math.sin(a), z: b.height * Math.cos(a), r: b.radius,
                 vx: b.speed * Math.sin(a), vz: b.speed * Math.cos(a), owner: owners++,
                 deadly: false, points: b.points || 1, power: b.power || '' });
  }
  const barrierOwner = new Map();
  for (const p of field.barriers || []) {
    if (!barrierOwner.has(p.barrier)) barrierOwner.set(p.barrier, owners++);
    const a = rad(p.rotation);
    const part = { x: p.height * Math.sin(a), z: p.height * Math.cos(a), r: p.radius,
                   vx: p.speed * Math.sin(a), vz: p.speed * Math.cos(a),
                   owner: barrierOwner.get(p.barrier), deadly: p.deadly, points: p.points || 1 };
    // A box that does not spin is taken as it is; a spinning one by the circle round it.
    if (p.box && !p.spin) {
      const b = rad(p.box[2]);
      Object.assign(part, { box: true, ax: Math.sin(b), az: Math.cos(b), hx: p.box[0],
                            hz: p.box[1], r: 0 });
    }
    parts.push(part);
  }
  return { parts, owners };
}

// Distance from (x, z) to the part's surface at `t` s.
function gap(p, t, x, z) {
  const dx = x - (p.x + p.vx * t), dz = z - (p.z + p.vz * t);
  if (!p.box) return Math.hypot(dx, dz) - p.r;
  const u = Math.abs(dx * p.ax + dz * p.az) - p.hx;
  const w = Math.abs(-dx * p.az + dz * p.ax) - p.hz;
  return Math.hypot(Math.max(u, 0), Math.max(w, 0));
}

// Plays one plan: `touch(k)` is the finger in step k.
function playOut(ball, field, steps, touch) {
  const { parts, owners } = field;
  const gone = new Uint8Array(owners);
  let h = ball.height, v = ball.speed, r = ball.rotation, w = ball.turning;
  let shield = ball.shield;
  const out = { died: false, at: 0, bounces: 0, points: 0, clearance: 1e9, lowest: 1e9,
                turned: 0, reward: false, end: null };
  // Only the parts the ball can reach in the plan's time are looked at: those near the
  // centre, and those from a little behind the ball to as far as it can turn meanwhile.
  const sweep = Math.max(w, kRules.topSpin) * steps * kStep + 15;
  const near = parts.filter((p) => {
    if (Math.hypot(p.x, p.z) < 10) return true;
    const rel = ((((Math.atan2(p.x, p.z) * 180) / Math.PI - r) % 360) + 360 + 15) % 360;
    return rel <= sweep;
  });
  for (let k = 0; k < steps; ++k) {
    const t = k * kStep;
    const x = h * Math.sin(rad(r)), z = h * Math.cos(rad(r));
    let bounce = false, deadlyOwner = -1;
    for (const p of near) {
      if (gone[p.owner]) continue;
      const g = gap(p, t, x, z) - kRules.radius;
      if (p.deadly) {
        if (g < kClearance) out.clearance = Math.min(out.clearance, g);
        if (g <= 0) deadlyOwner = p.owner;
        continue;
      }
      if (g > 0) continue;
      gone[p.owner] = 1;
      bounce = true;
      out.bounces += 1;
      out.points += p.points;
      if (p.power === 'shield' || p.power === 'reward') shield = Math.max(shield, 4);
      if (p.power === 'reward') out.reward = true;
    }
    if (deadlyOwner >= 0 && !gone[deadlyOwner]) {
      if (shield <= 0) return Object.assign(out, { died: true, at: t });
      gone[deadlyOwner] = 1;
      bounce = true;
      out.bounces += 1;
    }
    if (bounce) v = bounceSpeed(h);
    v -= kRules.pull * kStep;
    h += v * kStep;
    if (h <= kRules.deadHeight) {
      if (shield <= 0) return Object.assign(out, { died: true, at: t + kStep });
      v = bounceSpeed(h);
    }
    out.lowest = Math.min(out.lowest, h);
    w = touch(k) ? Math.min(kRules.topSpin, w + kRules.spinUp * kStep)
                 : Math.max(0, w - kRules.spinDown * kStep);
    r += w * kStep;
    out.turned += w * kStep;
    shield = Math.max(0, shield - kStep);
  }
  out.end = { h, v, shield };
  return out;
}

function rate(o) {
  if (o.died) return -1e6 + 1e4 * o.at;
  let value = -600 * Math.max(0, kClearance - o.clearance);
  const drop = Math.max(0, o.end.h - kRules.deadHeight);
  const u = o.end.v;
  const fall = o.end.shield > 0 ? 1 : (u + Math.sqrt(u * u + 2 * kRules.pull * drop)) / kRules.pull;
  value -= 300 * Math.max(0, 1 - fall);
  value -= 20 * Math.max(0, kLowHeight - o.lowest);
  // The reward power-up triples the points for a while.
  return value + 30 * o.bounces + 2 * o.points + 0.2 * o.turned + (o.reward ? 200 : 0);
}

// A slow front-end (software drawing in a headless browser) shows a new frame only every
// so often: the status a look reads is up to a frame old, and a touch counts from the next
// frame on. The player allows for one and a half of its frames, as it sees them.
const kLongestLagMs = 200;

class Player {
  constructor(reactionMs) {
    this.reactionMs = reactionMs;
    this.frameMs = 1000 / 60;
    this.reset(false);
  }

  // A new life, or play resumed after a pause: only what is decided from now on counts,
  // and until it reaches the finger the finger stays as it is.
  reset(finger) {
    this.schedule = [];  // {start (ms), plan [holdFrom, holdUntil] (s)}, by start
    this.finger = finger;
    this.nextDecision = 0;
    this.seen = null;
  }

  // How long the front-end's frames take, from how often the ball is seen to move.
  watchFrames(ball, now) {
    const seen = this.seen;
    if (seen && (seen.rotation !== ball.rotation || seen.height !== ball.height)) {
      const ms = Math.min(now - seen.at, 500);
      this.frameMs += (ms - this.frameMs) * 0.2;
    }
    if (!seen || seen.rotation !== ball.rotation || seen.height !== ball.height)
      this.seen = { rotation: ball.rotation, height: ball.height, at: now };
  }
  get lagMs() { return Math.min(kLongestLagMs, 1.5 * this.frameMs); }

  // The finger at `ms` by the plans decided so far.
  fingerAt(ms) {
    for (let i = this.schedule.length - 1; i >= 0; --i) {
      const { start, plan } = this.schedule[i];
      if (start <= ms) {
        const t = (ms - start) / 1000;
        return t >= plan[0] && t < plan[1];
      }
    }
    return this.finger;
  }

  // One look at the status `s` at `now` (ms): decides when due, and returns the finger for now.
  look(s, now) {
    const ball = s.field && s.field.ball;
    if (ball) this.watchFrames(ball, now);
    if (ball && now >= this.nextDecision) {
      this.nextDecision = now + kDecideEveryMs;
      const field = partsOf(s.field);
      // The game's finger at step k of the picture is the one set a lag before.
      const lag = this.lagMs;
      const reactionSteps = Math.round((this.reactionMs + lag) / 1000 / kStep);
      const steps = reactionSteps + Math.round(kHorizon / kStep);
      const committed = [];
      for (let k = 0; k < reactionSteps; ++k)
        committed.push(this.fingerAt(now + k * kStep * 1000 - lag));
      let best = 0, bestValue = -Infinity;
      kPlans.forEach((plan, i) => {
        const o = playOut(ball, field, steps, (k) => {
          if (k < reactionSteps) return committed[k];
          const t = (k - reactionSteps) * kStep;
          return t >= plan[0] && t < plan[1];
        });
        const value = rate(o);
        if (value > bestValue) { best = i; bestValue = value; }
      });
      const start = now + this.reactionMs;
      while (this.schedule.length && this.schedule[this.schedule.length - 1].start >= start)
        this.schedule.pop();
      if (this.schedule.length > 8) this.schedule.shift();
      this.schedule.push({ start, plan: kPlans[best] });
    }
    this.finger = this.fingerAt(now);
    return this.finger;
  }
}

module.exports = { Player, playOut, partsOf, rate };
