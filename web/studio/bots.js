// The bots' plays of a level in Web Workers, one per core the browser reports: a run's plays are cut into
// ranges that the workers play in any order, and the ranges done from the first play on are merged as
// `brixel sim merge` joins shards, so the figures refine as plays arrive and end equal to one machine's run.
import { merge } from './core.js';

// The first ranges are short so that a figure shows soon; the later ones longer, to cost less merging.
const kFirstRange = 25;
const kRange = 100;
// The figures shown while plays arrive are merged at most this often (ms).
const kRefineEvery = 150;

export class Cancelled extends Error {
  constructor() {
    super('the estimate was replaced by a newer one');
  }
}

export class Bots {
  constructor(count = Math.max(1, navigator.hardwareConcurrency || 1)) {
    this.idle = [];
    this.queue = [];
    this.busy = new Map();
    for (let i = 0; i < count; i++) {
      const worker = new Worker('studio/worker.js');
      worker.onmessage = (event) => this.answered(worker, event.data);
      worker.onerror = (event) => this.failed(worker, event.message || 'a bot worker stopped');
      this.idle.push(worker);
    }
    this.count = count;
  }

  // Plays [0, runs) of the level (its JSON text). progress(entry) is called with the figures of the plays
  // done so far from the first on; the promise resolves to the figures of all the plays, the level's entry
  // of `brixel sim --out`. cancel() drops the plays not yet started; the promise then rejects with Cancelled.
  estimate(level, { bot = 'greedy', runs = 1000, seed = 1, continues = 0 } = {}, progress = () => {}) {
    const run = { level, bot, seed, continues, ranges: [], shards: new Map(), done: 0, cancelled: false };
    for (let first = 0; first < runs; ) {
      const count = Math.min(runs - first, run.ranges.length < this.count ? kFirstRange : kRange);
      run.ranges.push({ first, count });
      first += count;
    }
    let lastRefine = 0;
    const promise = new Promise((resolve, reject) => {
      run.reject = reject;
      run.arrived = () => {
        if (run.done === run.ranges.length) {
          try {
            resolve(merge(run.ranges.map((r) => run.shards.get(r.first))));
          } catch (e) {
            reject(e);
          }
          return;
        }
        const now = performance.now();
        if (now - lastRefine < kRefineEvery) return;
        const prefix = [];
        for (const r of run.ranges) {
          if (!run.shards.has(r.first)) break;
          prefix.push(run.shards.get(r.first));
        }
        if (prefix.length === 0) return;
        lastRefine = now;
        progress(merge(prefix));
      };
    });
    for (const range of run.ranges) this.queue.push({ run, ...range });
    this.dispatch();
    return {
      promise,
      cancel: () => this.stop(run, new Cancelled()),
    };
  }

  dispatch() {
    while (this.idle.length && this.queue.length) {
      const task = this.queue.shift();
      const worker = this.idle.pop();
      this.busy.set(worker, task);
      const { run } = task;
      worker.postMessage({
        level: run.level, bot: run.bot, seed: run.seed, first: task.first, count: task.count,
        continues: run.continues,
      });
    }
  }

  // The worker is free again: its task leaves the busy list and the next waiting one starts.
  release(worker) {
    const task = this.busy.get(worker);
    this.busy.delete(worker);
    this.idle.push(worker);
    this.dispatch();
    return task;
  }

  // Stops a run: its waiting plays are dropped and its promise rejects with the reason.
  stop(run, reason) {
    if (run.cancelled) return;
    run.cancelled = true;
    this.queue = this.queue.filter((task) => task.run !== run);
    run.reject(reason);
  }

  answered(worker, { first, shard }) {
    const { run } = this.release(worker);
    if (run.cancelled) return;
    if (shard.startsWith('{"error"')) {
      this.stop(run, new Error(JSON.parse(shard).error));
      return;
    }
    run.shards.set(first, shard);
    run.done++;
    run.arrived();
  }

  failed(worker, message) {
    if (!this.busy.has(worker)) return;
    this.stop(this.release(worker).run, new Error(message));
  }
}

// The winning scores' value at fraction q, nearest rank, as the sim's percentiles.
function percentile(values, q) {
  const sorted = values.slice().sort((a, b) => a - b);
  const rank = Math.ceil(q * sorted.length);
  return sorted[Math.min(sorted.length - 1, Math.max(rank, 1) - 1)];
}

const round10 = (value) => Math.round(value / 10) * 10;

// Neighbouring stars keep this share of score3 apart along the head-up display's bar.
const kStarGap = 0.2;

// Star scores from the plays of the greedy and the search bot, by the campaign's rule: score3 the search
// bot's 85th percentile of winning scores, score2 the greedy bot's median, score1 the score goal or else the
// greedy bot's 5th percentile, kept apart by the gap. Throws when a bot won no play.
export function suggestStars(level, greedy, search) {
  const wins = (entry, name) => {
    const scores = entry.scores.filter((_, i) => entry.won[i]);
    if (scores.length === 0) throw new Error(`the ${name} bot won no play, so there are no star scores to set`);
    return scores;
  };
  const greedyWins = wins(greedy, 'greedy');
  const score3 = round10(percentile(wins(search, 'search'), 0.85));
  const gap = kStarGap * score3;
  const goal = level.goals.find((g) => g.$type === 'Brixel.Game.Common.ReachScoreGoal');
  const score1 = round10(Math.min(goal ? goal.score : percentile(greedyWins, 0.05), score3 - 2 * gap));
  const score2 = round10(Math.min(Math.max(percentile(greedyWins, 0.5), score1 + gap), score3 - gap));
  if (!(0 < score1 && score1 < score2 && score2 < score3))
    throw new Error(`the star scores ${score1}/${score2}/${score3} would not rise`);
  return { score1, score2, score3 };
}

// The smallest limit whose pass rate reaches the target, by bisection between 1 and a limit that reaches it
// (doubled from the level's own until one does, up to `most`). passRate(limit) resolves to the bots' rate.
export async function findLimit(start, target, passRate, most = 1000) {
  let high = Math.max(1, start);
  let low = 0;  // a limit known to miss the target (0: none yet)
  while ((await passRate(high)) < target) {
    low = high;
    if (high >= most) return null;
    high = Math.min(most, high * 2);
  }
  while (high - low > 1) {
    const mid = Math.floor((low + high) / 2);
    if ((await passRate(mid)) >= target) high = mid;
    else low = mid;
  }
  return high;
}
