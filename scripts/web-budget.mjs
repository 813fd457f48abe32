#!/usr/bin/env node
// Measures the browser build against its budgets, prints one table of the figures, and exits 1 when one
// is missed.
//   bundle          every file a first visit may fetch (build/web/dist less its precompressed copies and
//                   the level studio's files), gzip -9 each: at most 1 MB in all
//   studio          the level studio's own files (studio.html, studio/), fetched only by the studio's page:
//                   at most 300 KB
//   warm home       the home screen's first whole frame after a reload, unthrottled, 540x960: 400 ms
//   9x9 frame       a 9x9 level's median turn (game step and the drawing's script), unthrottled: 4 ms
//   phone           the rest as on a mid-range phone: 390x844 at pixel ratio 3 with touch, and where it
//                   says so Chromium's CPU slowed 4x and the link shaped to 1.6 Mbps / 150 ms
//     first visit   from navigation to the home screen, no cache, shaped, 4x: 5 s; the bytes every
//                   request of the page and its service worker moved
//     warm reload   the same page reloaded, 4x: 400 ms
//     idle share    the main thread's busy share with no input for a while on home, map and a level: 5 %;
//                   and the frames drawn meanwhile
//     frames        animation-frame intervals while the largest board is played (falls, boosters) and
//                   while level 1 is won (the award), 4x: median 20 ms, at most 5 % above 33 ms
//     game time     a time level's clock against the wall clock, 4x: at least 0.95
//     sprites       the page's rasterised sprites after a round: 32 MB
//     memory        (full run only) the page's memory after ten rounds against after one: at most +10 %
// Usage: node scripts/web-budget.mjs [--quick] [--sizes-only-fail]
//   --quick: shorter phases and no ten rounds; --sizes-only-fail: every figure is printed but only the
//   bundle's size can fail (a phase too slow to finish is reported, not failed), for test.sh, which runs
//   on machines of any speed (the times are this machine's).
import { readdirSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import { distDir, launchBrowser, openGame, repoRoot, serveBundle } from '../web/tests/browser.mjs';
import { bestTap, state, waitForState } from '../web/tests/play.mjs';

const quick = process.argv.includes('--quick');
const timesAdvisory = process.argv.includes('--sizes-only-fail');
const reloads = quick ? 3 : 7;
const playSeconds = quick ? 4 : 15;
const idleSeconds = quick ? 3 : 5;
// Ambient animations slow down after this long without input; the idle share is measured after it.
const kRestSeconds = 6;

const kPhone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const kSlowLink = { offline: false, latency: 150, downloadThroughput: (1.6e6 / 8) | 0, uploadThroughput: (0.75e6 / 8) | 0 };
const kCpuSlowdown = 4;

function filesUnder(dir) {
  return readdirSync(dir).flatMap((name) => {
    const file = path.join(dir, name);
    return statSync(file).isDirectory() ? filesUnder(file) : [file];
  });
}

const median = (values) => {
  if (!values.length) return NaN;
  const sorted = values.slice().sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

// The shipped levels by board size, largest last, and the largest time level.
function levelsBySize() {
  const dir = path.join(repoRoot, 'assets', 'Levels');
  const levels = readdirSync(dir)
    .map((name) => /^(\d+)\.json$/.exec(name))
    .filter(Boolean)
    .map((m) => {
      const level = JSON.parse(readFileSync(path.join(dir, m[0]), 'utf8'));
      return { number: Number(m[1]), width: level.width, height: level.height, time: level.limitType === 'Time' };
    })
    .sort((a, b) => a.width * a.height - b.width * b.height || a.number - b.number);
  const nineByNine = levels.find((l) => l.width === 9 && l.height === 9);
  if (!nineByNine) throw new Error('no 9x9 level in assets/Levels');
  return { nineByNine, largest: levels[levels.length - 1], largestTimed: levels.filter((l) => l.time).pop() };
}

// ---- The table ----------------------------------------------------------------------------------------

const rows = [];
let missed = false;

// figure and limit in the same unit; `most` says whether the limit is a ceiling (true) or a floor.
function row(what, figure, limit, unit, detail = '', { most = true, counts = !timesAdvisory } = {}) {
  const ok = limit === null || Number.isNaN(figure) ? true : most ? figure <= limit : figure >= limit;
  if (!ok && counts) missed = true;
  const digits = unit === 'bytes' || unit === 'frames' ? 0 : Math.abs(figure) < 10 ? 2 : unit === '%' ? 1 : 0;
  const shown = Number.isNaN(figure) ? 'n/a' : `${figure.toFixed(digits)} ${unit}`;
  const budget = limit === null ? '' : `${most ? '<=' : '>='} ${limit} ${unit}`;
  rows.push({ mark: limit === null ? '    ' : ok ? 'ok  ' : 'OVER', what, shown, budget, detail });
}

function printTable() {
  const w = (key) => Math.max(...rows.map((r) => r[key].length));
  const [a, b, c] = [w('what'), w('shown'), w('budget')];
  for (const r of rows)
    console.log(`${r.mark} ${r.what.padEnd(a)}  ${r.shown.padStart(b)}  ${r.budget.padEnd(c)}  ${r.detail}`.trimEnd());
}

// ---- Pages ----------------------------------------------------------------------------------------------

async function tapAt(page, at) {
  if (page.context()._options.hasTouch) await page.touchscreen.tap(at.x, at.y);
  else await page.mouse.click(at.x, at.y);
}

// Taps the named button until the state passes the check.
async function press(page, name, check, what) {
  for (let attempt = 0; attempt < 5; attempt++) {
    const at = await page.waitForFunction((n) => window.brixel.locate(n), name, { timeout: 30000 });
    await tapAt(page, await at.jsonValue());
    const end = Date.now() + 4000;
    while (Date.now() < end) {
      const s = await state(page);
      if (s && check(s)) return s;
      await page.waitForTimeout(100);
    }
  }
  throw new Error(`pressing ${name} did not lead to ${what}`);
}

async function cdpFor(page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  return cdp;
}

const slowCpu = (cdp, rate) => cdp.send('Emulation.setCPUThrottlingRate', { rate });

// Opens ?level=N and waits until its goals are shown and the level has started.
async function openLevel(page, url, number) {
  await page.goto(`${url}?level=${number}`);
  await page.evaluate(() => window.brixel.ready);
  return waitForState(page, (s) => s.gameStarted && s.popups.length === 0, `level ${number} to start`, 30000);
}

// The browser's own requestAnimationFrame, kept before the page wraps it: the page holds the frames it is
// asked for while the game rests, which would count its sleep as long intervals.
const keepBrowserFrames = (context) =>
  context.addInitScript(() => {
    window.__browserFrame = window.requestAnimationFrame.bind(window);
  });

// Animation-frame intervals, counted by a loop of the measurement's own on the browser's frames (the
// page's loop may rest).
const startIntervals = (page) =>
  page.evaluate(() => {
    const record = { intervals: [], last: 0, on: true };
    window.__intervals = record;
    const tick = (t) => {
      if (record.last) record.intervals.push(t - record.last);
      record.last = t;
      if (record.on) window.__browserFrame(tick);
    };
    window.__browserFrame(tick);
  });

const stopIntervals = (page) =>
  page.evaluate(() => {
    window.__intervals.on = false;
    return window.__intervals.intervals;
  });

function intervalRows(what, intervals, detail) {
  const over = intervals.filter((v) => v > 33.4).length / Math.max(1, intervals.length);
  row(`${what}: median interval`, median(intervals), 20, 'ms', `${intervals.length} frames${detail ? '; ' + detail : ''}`);
  row(`${what}: intervals over 33 ms`, over * 100, 5, '%', `longest ${Math.max(0, ...intervals).toFixed(0)} ms`);
}

// Plays the level on screen for `seconds`: the best group or a booster each tap, as a player would.
async function playFor(page, seconds) {
  const end = Date.now() + seconds * 1000;
  let s = await state(page);
  while (Date.now() < end && s && !s.gameFinished) {
    const cell = bestTap(s);
    if (!cell) break;
    const at = await page.evaluate(([x, y]) => window.brixel.cell(x, y), [cell.x, cell.y]);
    if (at) await tapAt(page, at);
    await page.waitForTimeout(700);
    s = await state(page);
  }
}

// Wins level 1 from its start (the seeded board is won by the best taps), waiting for the board to
// settle between taps; returns once the win popup shows.
async function winLevel1(page) {
  let s = await state(page);
  for (let taps = 0; taps < 40 && !s.gameFinished; taps++) {
    const cell = bestTap(s);
    if (!cell) throw new Error('level 1 has no group to tap');
    const at = await page.evaluate(([x, y]) => window.brixel.cell(x, y), [cell.x, cell.y]);
    if (at) await tapAt(page, at);
    let previous = '';
    for (let i = 0; i < 60; i++) {
      await page.waitForTimeout(250);
      s = await state(page);
      const now = JSON.stringify([s.cells, s.score, s.popups]);
      if (now === previous) break;
      previous = now;
    }
  }
  s = await waitForState(page, (x) => x.popups.length > 0, 'the end popup', 60000);
  if (!s.popups.includes('WinPopup')) throw new Error(`level 1 was not won: ${s.popups.join(', ')} after ${s.score} points`);
  return s;
}

// Waits for a time level's clock to tick; returns its seconds left and the wall time of the tick.
async function clockTick(page) {
  const from = (await state(page)).limit;
  const end = Date.now() + 5000;
  while (Date.now() < end) {
    const s = await state(page);
    if (s.limit !== from) return { limit: s.limit, at: Date.now() };
    await page.waitForTimeout(20);
  }
  throw new Error(`the time level's clock stopped at ${from} s`);
}

// Busy share of the main thread over `seconds`, and the frames the page drew meanwhile.
async function idleShare(page, cdp, seconds) {
  const taskSeconds = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  await page.evaluate(() => window.brixel.resetFrameStats());
  const t0 = await taskSeconds();
  const w0 = Date.now();
  await page.waitForTimeout(seconds * 1000);
  const t1 = await taskSeconds();
  const wall = (Date.now() - w0) / 1000;
  const frames = (await page.evaluate(() => window.brixel.frameStats())).frames;
  return { share: ((t1 - t0) / wall) * 100, frames: frames / wall };
}

const spriteBytes = (page) => page.evaluate(() => (window.brixel.spriteBytes ? window.brixel.spriteBytes() : NaN));

// What the page holds: the script heap after a collection, the game's wasm memory and the sprites.
async function pageMemory(page, cdp) {
  await cdp.send('HeapProfiler.collectGarbage');
  const heap = (await cdp.send('Runtime.getHeapUsage')).usedSize;
  const wasm = await page.evaluate(() => (window.brixel.wasmBytes ? window.brixel.wasmBytes() : 0));
  const sprites = await spriteBytes(page);
  return { heap, wasm, sprites, total: heap + wasm + sprites };
}

// Bytes the server sent on every connection since `since`.
function byteCounter(server) {
  const sockets = new Set();
  let closed = 0;
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => {
      closed += socket.bytesWritten;
      sockets.delete(socket);
    });
  });
  return () => closed + [...sockets].reduce((sum, s) => sum + s.bytesWritten, 0);
}

// ---- The measures ------------------------------------------------------------------------------------------

function measureBundle() {
  const files = filesUnder(distDir).filter((file) => !/\.(gz|br)$/.test(file));
  const all = files.map((file) => ({ name: path.relative(distDir, file), gzip: gzipSync(readFileSync(file), { level: 9 }).length }));
  const isStudio = (f) => /^studio(\.html$|\/)/.test(f.name.split(path.sep).join('/'));
  const studio = all.filter(isStudio);
  const sizes = all.filter((f) => !isStudio(f));
  const total = sizes.reduce((sum, f) => sum + f.gzip, 0);
  const largest = sizes
    .sort((a, b) => b.gzip - a.gzip)
    .slice(0, 3)
    .map((f) => `${f.name} ${f.gzip}`)
    .join(', ');
  row(`bundle, gzip -9 of ${sizes.length} files`, total, 1000 * 1000, 'bytes', `largest: ${largest}`, { counts: true });
  const studioTotal = studio.reduce((sum, f) => sum + f.gzip, 0);
  row(`the level studio's ${studio.length} files, not fetched by a player's first load`, studioTotal, 300 * 1000,
      'bytes', '', { counts: true });
}

// The home screen's first whole frame after each of the reloads, in ms after navigation.
async function warmReloads(page) {
  const times = [];
  for (let i = 0; i < reloads; i++) {
    await page.reload();
    await page.waitForFunction(() => window.brixel && window.brixel.homeFrameTime !== null, null, { timeout: 60000 });
    times.push(await page.evaluate(() => window.brixel.homeFrameTime));
  }
  return times;
}

async function measureDesktop(browser, url, levels) {
  const context = await browser.newContext({ viewport: { width: 540, height: 960 } });
  const page = await context.newPage();
  await openGame(page, url);
  await page.evaluate(() => navigator.serviceWorker && navigator.serviceWorker.ready);
  const times = await warmReloads(page);
  row('warm home, 540x960', median(times), 400, 'ms', `median of ${reloads}: ${times.map((t) => t.toFixed(0)).join(', ')}`);

  const level = levels.nineByNine.number;
  await openLevel(page, url, level);
  await page.evaluate(() => window.brixel.resetFrameStats());
  for (let i = 0; i < playSeconds * 3; i++) {
    const at = await page.evaluate((k) => window.brixel.cell((k * 4) % 9, (k * 7) % 9), i);
    if (at) await page.mouse.click(at.x, at.y);
    await page.waitForTimeout(333);
  }
  const stats = await page.evaluate(() => window.brixel.frameStats());
  row(`9x9 level ${level}: median turn`, stats.medianMs, 4, 'ms', `${stats.frames} turns, p95 ${stats.p95Ms.toFixed(2)} ms`);
  if (stats.frames < 1) throw new Error(`no frame was drawn in ${playSeconds} s`);
  await context.close();
}

async function measurePhone(browser, url, server, levels) {
  const bytesSent = byteCounter(server);
  const context = await browser.newContext(kPhone);
  await keepBrowserFrames(context);
  const page = await context.newPage();
  const cdp = await cdpFor(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', kSlowLink);
  await slowCpu(cdp, kCpuSlowdown);

  // First visit: nothing cached. The service worker's own fetches are counted as bytes but not slowed.
  const before = bytesSent();
  await page.goto(url);
  await page.waitForFunction(() => window.brixel && window.brixel.homeFrameTime !== null, null, { timeout: 120000 });
  const firstHome = await page.evaluate(() => window.brixel.homeFrameTime);
  await page.evaluate(() => navigator.serviceWorker && navigator.serviceWorker.ready);
  await page.waitForTimeout(3000); // the worker's install finishes
  row('first visit: home, 1.6 Mbps/150 ms, 4x', firstHome, 5000, 'ms');
  row('first visit: bytes sent', bytesSent() - before, null, 'bytes');

  const warm = await warmReloads(page);
  row('warm reload: home, 4x', median(warm), 400, 'ms', `median of ${reloads}: ${warm.map((t) => t.toFixed(0)).join(', ')}`);
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });

  // Idle, unthrottled: the home screen, then the map, then a level, each left alone.
  await slowCpu(cdp, 1);
  await page.waitForTimeout(kRestSeconds * 1000);
  const home = await idleShare(page, cdp, idleSeconds);
  row('idle home: main thread', home.share, 5, '%', `${home.frames.toFixed(1)} frames/s drawn`);
  await press(page, 'PlayButton', (s) => s.scene === 'LevelScene', 'the map');
  await page.waitForTimeout(kRestSeconds * 1000);
  const map = await idleShare(page, cdp, idleSeconds);
  row('idle map: main thread', map.share, 5, '%', `${map.frames.toFixed(1)} frames/s drawn`);
  await openLevel(page, url, 1);
  await page.waitForTimeout(kRestSeconds * 1000);
  const level = await idleShare(page, cdp, idleSeconds);
  row('idle level 1: main thread', level.share, 5, '%', `${level.frames.toFixed(1)} frames/s drawn (hint shown)`);

  // Frames at 4x: the largest board played, then level 1 won to its award.
  await openLevel(page, url, levels.largest.number);
  await slowCpu(cdp, kCpuSlowdown);
  await startIntervals(page);
  await playFor(page, playSeconds);
  const big = levels.largest;
  intervalRows(`4x ${big.width}x${big.height} level ${big.number}`, await stopIntervals(page), 'falls and boosters');

  await slowCpu(cdp, 1);
  await page.goto(`${url}?seed=2&level=1`);
  await page.evaluate(() => window.brixel.ready);
  await waitForState(page, (s) => s.gameStarted && s.popups.length === 0, 'level 1 to start', 30000);
  await slowCpu(cdp, kCpuSlowdown);
  await startIntervals(page);
  await winLevel1(page);
  await page.waitForTimeout(3000);
  intervalRows('4x level 1 to the award', await stopIntervals(page), 'a round won');
  row('sprites after a round', (await spriteBytes(page)) / 1e6, 32, 'MB', '', {});

  // Game time on a time level at 4x: its clock's seconds against the wall's, both taken as the clock ticks.
  const timed = levels.largestTimed;
  await slowCpu(cdp, 1);
  await openLevel(page, url, timed.number);
  await slowCpu(cdp, kCpuSlowdown);
  await startIntervals(page);
  const t0 = await clockTick(page);
  await playFor(page, playSeconds);
  const t1 = await clockTick(page);
  const intervals = await stopIntervals(page);
  const wall = (t1.at - t0.at) / 1000;
  row(
    `4x time level ${timed.number}: game/wall time`,
    (t0.limit - t1.limit) / wall,
    0.95,
    'x',
    `clock ${t0.limit} -> ${t1.limit} s in ${wall.toFixed(2)} s; median interval ${median(intervals).toFixed(0)} ms`,
    { most: false },
  );
  await context.close();
}

// The page's memory after one round of level 1 and after ten, at pixel ratio 3.
async function measureRounds(browser, url) {
  const context = await browser.newContext(kPhone);
  const page = await context.newPage();
  const cdp = await cdpFor(page);
  await page.goto(`${url}?seed=2&level=1`);
  await page.evaluate(() => window.brixel.ready);
  let after1 = null;
  for (let round = 1; round <= 10; round++) {
    await waitForState(page, (s) => s.scene === 'GameScene' && s.gameStarted && s.popups.length === 0, 'level 1 to start', 30000);
    await winLevel1(page);
    await page.waitForTimeout(2000);
    if (round === 1) after1 = await pageMemory(page, cdp);
    if (round === 10) break;
    await press(page, 'ReplayButton', (s) => !s.popups.includes('WinPopup'), 'the replay');
    const s = await state(page);
    if (s.popups.includes('StartGamePopup')) await press(page, 'PlayButton', (x) => x.scene === 'GameScene', 'level 1');
  }
  const after10 = await pageMemory(page, cdp);
  const mb = (key) => `${key} ${(after1[key] / 1e6).toFixed(1)} -> ${(after10[key] / 1e6).toFixed(1)} MB`;
  row('memory after 10 rounds vs 1', ((after10.total - after1.total) / after1.total) * 100, 10, '%', ['total', 'heap', 'wasm', 'sprites'].map(mb).join(', '));
  await context.close();
}

// A phase that cannot finish (a page too slow for its waits) fails the run, unless only sizes count:
// then the table says what was not measured and why.
async function phase(what, run) {
  try {
    await run();
  } catch (e) {
    if (!timesAdvisory) throw e;
    rows.push({ mark: '    ', what: `${what}: not measured`, shown: '', budget: '', detail: e.message.slice(0, 200) });
  }
}

async function main() {
  measureBundle();
  const levels = levelsBySize();
  const { server, url } = await serveBundle();
  const browser = await launchBrowser();
  try {
    await phase('warm home and 9x9 turns', () => measureDesktop(browser, url, levels));
    await phase('phone', () => measurePhone(browser, url, server, levels));
    if (!quick) await phase('ten rounds', () => measureRounds(browser, url));
  } finally {
    await browser.close();
    server.close();
  }
  printTable();
  if (missed) {
    console.log('A budget of the browser build is missed.');
    process.exit(1);
  }
}

main().catch((e) => {
  printTable();
  console.error(`web-budget: ${e.message}`);
  process.exit(1);
});
