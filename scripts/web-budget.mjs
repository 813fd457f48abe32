#!/usr/bin/env node
// Measures the browser build against its budgets and prints the figures; exits 1 when one is missed.
//   the bundle: every file of build/web/dist, gzip -9 each, at most 1 MB in all
//   the first frame of the home screen: within 400 ms of navigation start with a warm cache (median)
//   a frame of a 9x9 level: the median turn (game step and drawing) within 4 ms
//   the level studio's own files (studio.html, studio/): at most 300 KB, fetched only by the studio's page
// Usage: node scripts/web-budget.mjs [--quick] [--sizes-only-fail]
//   --quick: fewer reloads and a shorter level; --sizes-only-fail: times are printed but only the bundle's
//   size can fail, for test.sh, which runs on machines of any speed (times are this machine's budgets).
import { readdirSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import { distDir, launchBrowser, openGame, repoRoot, serveBundle } from '../web/tests/browser.mjs';

const kBundleBytes = 1000 * 1000;
const kStudioBytes = 300 * 1000;
const kHomeFrameMs = 400;
const kLevelFrameMs = 4;

const quick = process.argv.includes('--quick');
const timesAdvisory = process.argv.includes('--sizes-only-fail');
const reloads = quick ? 3 : 7;
const playSeconds = quick ? 3 : 6;

function filesUnder(dir) {
  return readdirSync(dir).flatMap((name) => {
    const file = path.join(dir, name);
    return statSync(file).isDirectory() ? filesUnder(file) : [file];
  });
}

const median = (values) => {
  const sorted = values.slice().sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

// The first 9x9 level of the campaign, by number.
function nineByNineLevel() {
  const dir = path.join(repoRoot, 'assets', 'Levels');
  const numbers = readdirSync(dir)
    .map((name) => /^(\d+)\.json$/.exec(name))
    .filter(Boolean)
    .map((m) => Number(m[1]))
    .sort((a, b) => a - b);
  for (const n of numbers) {
    const level = JSON.parse(readFileSync(path.join(dir, `${n}.json`), 'utf8'));
    if (level.width === 9 && level.height === 9) return n;
  }
  throw new Error('no 9x9 level in assets/Levels');
}

const results = [];
function report(what, figure, limit, unit, detail = '') {
  const ok = figure <= limit;
  if (unit === 'bytes' || !timesAdvisory) results.push(ok);
  const shown = unit === 'bytes' ? `${figure} bytes` : `${figure.toFixed(unit === 'ms' && figure < 20 ? 2 : 0)} ms`;
  const budget = unit === 'bytes' ? `${limit} bytes` : `${limit} ms`;
  console.log(`${ok ? 'ok  ' : 'OVER'} ${what}: ${shown} (budget ${budget})${detail ? '; ' + detail : ''}`);
}

async function main() {
  const sizes = filesUnder(distDir).map((file) => ({
    name: path.relative(distDir, file),
    gzip: gzipSync(readFileSync(file), { level: 9 }).length,
  }));
  const total = sizes.reduce((sum, f) => sum + f.gzip, 0);
  const largest = sizes
    .sort((a, b) => b.gzip - a.gzip)
    .slice(0, 4)
    .map((f) => `${f.name} ${f.gzip}`)
    .join(', ');
  report(`bundle, gzip -9 of ${sizes.length} files`, total, kBundleBytes, 'bytes', `largest: ${largest}`);
  const studio = sizes.filter((f) => /^studio(\.html$|\/)/.test(f.name.split(path.sep).join('/')));
  const studioTotal = studio.reduce((sum, f) => sum + f.gzip, 0);
  report(`the level studio's ${studio.length} files, not fetched by a player's first load`, studioTotal, kStudioBytes, 'bytes');

  const { server, url } = await serveBundle();
  const browser = await launchBrowser();
  try {
    const context = await browser.newContext({ viewport: { width: 540, height: 960 } });
    const page = await context.newPage();
    // The first visit fills the HTTP cache and the service worker's; the reloads then start warm.
    await openGame(page, url);
    await page.evaluate(() => navigator.serviceWorker && navigator.serviceWorker.ready);
    const times = [];
    for (let i = 0; i < reloads; i++) {
      await page.reload();
      await page.waitForFunction(() => window.brixel && window.brixel.homeFrameTime !== null, null, { timeout: 20000 });
      times.push(await page.evaluate(() => window.brixel.homeFrameTime));
    }
    report(
      `home screen's first frame, warm, median of ${reloads} reloads`,
      median(times),
      kHomeFrameMs,
      'ms',
      `each: ${times.map((t) => t.toFixed(0)).join(', ')} ms`,
    );

    const level = nineByNineLevel();
    await page.goto(`${url}?level=${level}`);
    await page.evaluate(() => window.brixel.ready);
    const end = Date.now() + 20000;
    // The state is null until the level has loaded.
    while (!(JSON.parse(await page.evaluate(() => window.brixel.state())) || {}).gameStarted) {
      if (Date.now() > end) throw new Error(`level ${level} did not start`);
      await page.waitForTimeout(100);
    }
    await page.evaluate(() => window.brixel.resetFrameStats());
    // Taps across the board, a few a second, so groups blow up, blocks fall and particles fly.
    for (let i = 0; i < playSeconds * 3; i++) {
      const at = await page.evaluate((k) => window.brixel.cell((k * 4) % 9, (k * 7) % 9), i);
      if (at) await page.mouse.click(at.x, at.y);
      await page.waitForTimeout(333);
    }
    const stats = await page.evaluate(() => window.brixel.frameStats());
    report(
      `a frame of 9x9 level ${level}, median of ${stats.frames}`,
      stats.medianMs,
      kLevelFrameMs,
      'ms',
      `p95 ${stats.p95Ms.toFixed(2)} ms, max ${stats.maxMs.toFixed(2)} ms`,
    );
    // Far fewer frames than the display's rate means the page stalled; on a slow machine only none counts.
    const fewest = timesAdvisory ? 1 : playSeconds * 20;
    if (stats.frames < fewest) throw new Error(`only ${stats.frames} frames were drawn in ${playSeconds} s`);
    await context.close();
  } finally {
    await browser.close();
    server.close();
  }
  if (results.includes(false)) {
    console.log('A budget of the browser build is missed.');
    process.exit(1);
  }
}

main().catch((e) => {
  console.error(`web-budget: ${e.message}`);
  process.exit(1);
});
