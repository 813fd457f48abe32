// The game's page in headless Chromium, driven as a player would drive it: pointer presses at the places
// the game reports for its buttons and cells. One browser and one served bundle for every test; every
// console error and page error of every page fails the last test.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { appendFileSync, cpSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { browserSession, distDir, openGame, repoRoot, serveBundle } from './browser.mjs';
import { bestTap, state, waitForState } from './play.mjs';

const kViewport = { width: 540, height: 960 };
const nativeBrixel = process.env.BRIXEL_NATIVE || path.join(repoRoot, 'build', 'release', 'src', 'brixel');

const session = browserSession(kViewport);
const { errors, newContext } = session;

// Clicks the centre of the named button with the mouse once it is on screen, until the game shows the
// result (a press right after a scene change may come before buttons take presses again).
async function pressButton(page, name, check, what) {
  for (let attempt = 0; attempt < 4; attempt++) {
    const at = await page.waitForFunction((n) => window.brixel.locate(n), name, { timeout: 15000 });
    const { x, y } = await at.jsonValue();
    await page.mouse.click(x, y);
    const end = Date.now() + 3000;
    while (Date.now() < end) {
      const s = await state(page);
      if (check(s)) return s;
      await page.waitForTimeout(100);
    }
  }
  return waitForState(page, check, what, 1);
}

// The board and score once they stop changing.
async function settledBoard(page) {
  let previous = '';
  let s;
  for (let i = 0; i < 100; i++) {
    s = await state(page);
    const now = JSON.stringify([s.cells, s.score, s.limit, s.popups]);
    if (now === previous) return s;
    previous = now;
    await page.waitForTimeout(250);
  }
  assert.fail('the board never settled');
}

// The canvas shows a picture: many colours, not one fill.
async function canvasColours(page) {
  return page.evaluate(() => {
    const c = document.getElementById('game');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const colours = new Set();
    for (let i = 0; i < d.length; i += 4 * 97) colours.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
    return colours.size;
  });
}

// The round's game seed: the board and its new blocks are the same in every run.
const kRoundSeed = 2;
let roundPage;
let won;

test('the page loads and shows the home screen', async () => {
  const context = await newContext();
  roundPage = await context.newPage();
  await openGame(roundPage, `${session.url}?seed=${kRoundSeed}`);
  const s = await state(roundPage);
  assert.equal(s.scene, 'HomeScene');
  assert.ok((await canvasColours(roundPage)) > 50, 'the canvas is (nearly) blank');
  const size = await roundPage.evaluate(() => {
    const c = document.getElementById('game');
    return { css: c.clientWidth, pixels: c.width, dpr: window.devicePixelRatio };
  });
  assert.equal(size.pixels, Math.round(size.css * size.dpr));
});

test('a round by pointer: home, map, level 1 won by taps, the win popup', async () => {
  const page = roundPage;
  await pressButton(page, 'PlayButton', (s) => s.scene === 'LevelScene', 'the map');
  await pressButton(page, 'Level1Button', (s) => s.popups.includes('StartGamePopup'), 'the start popup');
  await pressButton(page, 'PlayButton', (s) => s.scene === 'GameScene', 'level 1');
  let s = await waitForState(page, (x) => x.gameStarted && x.popups.length === 0, 'the level to start');
  assert.equal(s.level, 1);
  assert.ok((await canvasColours(page)) > 50, 'the level is not drawn');

  for (let taps = 0; taps < 40 && !s.popups.includes('WinPopup'); taps++) {
    if (s.gameFinished) {
      s = await waitForState(page, (x) => x.popups.length > 0, 'the end popup', 20000);
      break;
    }
    const cell = bestTap(s);
    assert.ok(cell, 'no cell to tap');
    const at = await page.evaluate(([x, y]) => window.brixel.cell(x, y), [cell.x, cell.y]);
    assert.ok(at, `cell ${cell.x},${cell.y} has no place on the screen`);
    await page.mouse.click(at.x, at.y);
    s = await settledBoard(page);
  }
  s = await waitForState(page, (x) => x.popups.includes('WinPopup'), 'the win popup', 20000);
  assert.ok(s.gameFinished);
  assert.ok(s.stars >= 1, `stars ${s.stars}`);
  assert.ok(s.nextLevel >= 1, `nextLevel ${s.nextLevel}`);
  won = { stars: s.stars };
});

test('progress survives a reload', async () => {
  assert.ok(won, 'the round before did not win');
  const page = roundPage;
  // The win's coins may still be counting in when the round's test ends: what the page shows now is
  // what it has saved, since every change is written at once.
  const before = await state(page);
  await page.reload();
  await page.waitForFunction(() => window.brixel && window.brixel.homeFrameTime !== null, null, { timeout: 20000 });
  let s = await state(page);
  assert.equal(s.scene, 'HomeScene');
  assert.equal(s.coins, before.coins);
  assert.equal(s.nextLevel, before.nextLevel);
  await pressButton(page, 'PlayButton', (x) => x.scene === 'LevelScene', 'the map');
  // The map's buttons take their states at its first frame (level 1 is never locked).
  s = await waitForState(page, (x) => x.levels.find((l) => l.number === 1).state !== 'locked', 'the map levels');
  const level1 = s.levels.find((l) => l.number === 1);
  assert.deepEqual(level1, { number: 1, state: 'played', stars: won.stars });
  assert.equal(s.levels.find((l) => l.number === 2).state, 'current');
});

test('a seeded script gives the same state in the page as in the native program', async (t) => {
  assert.ok(existsSync(nativeBrixel), `${nativeBrixel} is missing: build the release first`);
  const seed = 11;
  const script = [
    'press PlayButton',
    'press Level1Button',
    'press PlayButton',
    'wait 3',
    'tap 0 0',
    'wait 1',
    'tap 2 3',
    'wait 1',
    'tap 5 5',
    'wait 1.5',
    'dump',
    // A group of five, then the bomb that the first taps made.
    'tap 2 0',
    'wait 1',
    'tap 2 5',
    'wait 0.5',
    'tap 1 4',
    '',
  ].join('\n');
  const dir = mkdtempSync(path.join(tmpdir(), 'brixel-web-'));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  const file = path.join(dir, 'round.txt');
  writeFileSync(file, script);
  const native = execFileSync(nativeBrixel, ['script', '--seed', String(seed), file], {
    encoding: 'utf8',
    cwd: repoRoot,
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  const nativeStates = native.split('\n').filter((l) => l.startsWith('{'));
  assert.equal(nativeStates.length, 2);

  const context = await newContext();
  const page = await context.newPage();
  await page.goto(`${session.url}?test&seed=${seed}`);
  await page.evaluate(() => window.brixel.ready);
  const result = await page.evaluate((text) => window.brixel.run(text), script);
  assert.equal(result.status, 0, result.err);
  const pageStates = result.out.split('\n').filter((l) => l.startsWith('{'));
  assert.equal(pageStates.length, 2);
  const last = JSON.parse(pageStates[1]);
  assert.equal(last.scene, 'GameScene');
  assert.ok(last.score > JSON.parse(pageStates[0]).score, 'the later taps cleared nothing');
  assert.equal(pageStates[1], nativeStates[1]);
  assert.equal(pageStates[0], nativeStates[0]);
});

test('on a phone: the canvas has two pixels to the screen\'s CSS pixel and touch taps press buttons', async () => {
  const context = await newContext({
    viewport: { width: 390, height: 844 },
    deviceScaleFactor: 3,
    isMobile: true,
    hasTouch: true,
  });
  const page = await context.newPage();
  await openGame(page, session.url);
  const size = await page.evaluate(() => {
    const c = document.getElementById('game');
    const r = c.getBoundingClientRect();
    return { left: r.left, top: r.top, w: r.width, h: r.height, pw: c.width, ph: c.height };
  });
  // The screen has three: the backing store stops at two.
  assert.deepEqual(size, { left: 0, top: 0, w: 390, h: 844, pw: 780, ph: 1688 });
  const at = await page.evaluate(() => window.brixel.locate('PlayButton'));
  assert.ok(at && at.x > 0 && at.x < 390 && at.y > 0 && at.y < 844, JSON.stringify(at));
  let s;
  for (let attempt = 0; attempt < 4 && (!s || s.scene !== 'LevelScene'); attempt++) {
    await page.touchscreen.tap(at.x, at.y);
    await page.waitForTimeout(1000);
    s = await state(page);
  }
  assert.equal(s.scene, 'LevelScene');
  await context.close();
});

test('a resized window lays the game out again over the whole window, wide or tall', async () => {
  const context = await newContext();
  const page = await context.newPage();
  await openGame(page, session.url);
  const canvasBox = () =>
    page.evaluate(() => {
      const r = document.getElementById('game').getBoundingClientRect();
      return { left: r.left, top: r.top, w: r.width, h: r.height };
    });
  await page.setViewportSize({ width: 1200, height: 800 });
  await page.waitForFunction(() => document.getElementById('game').clientWidth === 1200);
  assert.deepEqual(await canvasBox(), { left: 0, top: 0, w: 1200, h: 800 });
  // The game lays itself out for the new size: its centred button is in the middle of the wider canvas
  // (at 270 if the game still thought it 540 wide), where a click finds it.
  const at = await page.waitForFunction(() => {
    const p = window.brixel.locate('PlayButton');
    return p && Math.abs(p.x - 600) < 1 && p.y < 800 && p;
  });
  const { x, y } = await at.jsonValue();
  let s;
  for (let attempt = 0; attempt < 4 && (!s || s.scene !== 'LevelScene'); attempt++) {
    await page.mouse.click(x, y);
    await page.waitForTimeout(1000);
    s = await state(page);
  }
  assert.equal(s.scene, 'LevelScene');
  await context.close();
});

// Every control of the state inside the page, and none under the banner.
function assertControlsInside(s, width, height, where) {
  assert.ok(s.controls.length > 0, `${where}: no controls`);
  for (const c of s.controls) {
    const [x, y, w, h] = c.rect;
    const inside = x >= 0 && y >= 0 && x + w <= width + 0.5 && y + h <= height + 0.5;
    assert.ok(inside, `${where}: ${c.name} at ${c.rect}`);
    if (s.banner) {
      const [bx, by, bw, bh] = s.banner;
      assert.ok(!(x < bx + bw && bx < x + w && y < by + bh && by < y + h), `${where}: ${c.name} under the banner`);
    }
  }
}

// Whether the state is of a frame at that size: the banner stands at the bottom of the new window.
const laidOutFor = (s, size) =>
  s.banner && s.banner[1] + s.banner[3] === size.height && s.banner[0] * 2 + s.banner[2] === size.width;

test('a phone turned between portrait and landscape re-fits every screen at once, mid-level too', async () => {
  const context = await newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  await openGame(page, session.url);
  const sizes = [
    { width: 844, height: 390 },
    { width: 390, height: 844 },
  ];
  for (const size of sizes) {
    await page.setViewportSize(size);
    await page.waitForFunction((w) => document.getElementById('game').clientWidth === w, size.width);
    const s = await waitForState(page, (x) => laidOutFor(x, size), 'the home screen laid out again');
    assertControlsInside(s, size.width, size.height, `home at ${size.width}x${size.height}`);
  }
  const map = await page.evaluate(() => window.brixel.run('press PlayButton\nwait 1.5\n'));
  assert.equal(map.status, 0, map.err);
  for (const size of sizes) {
    await page.setViewportSize(size);
    await page.waitForFunction((w) => document.getElementById('game').clientWidth === w, size.width);
    const onMap = (x) => x.scene === 'LevelScene' && laidOutFor(x, size);
    const s = await waitForState(page, onMap, 'the map laid out again');
    assertControlsInside(s, size.width, size.height, `map at ${size.width}x${size.height}`);
  }
  // Mid-level: the board fits again with the controls, every cell inside the page.
  const level = await page.evaluate(() => window.brixel.run('press Level1Button\npress PlayButton\nwait 3\n'));
  assert.equal(level.status, 0, level.err);
  for (const size of [...sizes, { width: 844, height: 390 }]) {
    await page.setViewportSize(size);
    await page.waitForFunction((w) => document.getElementById('game').clientWidth === w, size.width);
    const inLevel = (x) => x.scene === 'GameScene' && x.popups.length === 0 && laidOutFor(x, size);
    const s = await waitForState(page, inLevel, 'the level laid out again');
    const where = `level 1 at ${size.width}x${size.height}`;
    assertControlsInside(s, size.width, size.height, where);
    for (let y = 0; y < s.height; y++)
      for (let x = 0; x < s.width; x++) {
        const at = await page.evaluate(([cx, cy]) => window.brixel.cell(cx, cy), [x, y]);
        assert.ok(at && at.x >= 0 && at.x <= size.width && at.y >= 0 && at.y <= size.height,
          `${where}: cell (${x}, ${y}) at ${JSON.stringify(at)} is off the page`);
      }
  }
  await context.close();
});

test('Escape closes the popup on top, the wheel scrolls the map, the back button goes home', async () => {
  const context = await newContext();
  const page = await context.newPage();
  await openGame(page, session.url);
  await pressButton(page, 'SettingsButton', (s) => s.popups.length === 1, 'the settings popup');
  // As a second tap would be, a key within half a second of a press is not taken.
  await page.waitForTimeout(700);
  await page.keyboard.press('Escape');
  await waitForState(page, (s) => s.popups.length === 0, 'Escape to close the settings');
  await pressButton(page, 'PlayButton', (s) => s.scene === 'LevelScene', 'the map');
  await page.waitForTimeout(1500);
  const level = (s) => s.controls.find((c) => c.name === 'Level3Button');
  const before = level(await state(page));
  assert.ok(before, 'level 3 shows on the map');
  await page.mouse.move(270, 480);
  await page.mouse.wheel(0, -200);
  const scrolled = (s) => level(s) && level(s).rect[1] > before.rect[1] + 100;
  await waitForState(page, scrolled, 'the wheel to scroll the map');
  await page.goBack();
  await waitForState(page, (s) => s.scene === 'HomeScene', 'the back button to lead home');
  await context.close();
});

test('after the first visit the game starts with no network', async () => {
  const context = await newContext();
  const page = await context.newPage();
  await openGame(page, session.url);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await context.setOffline(true);
  await page.reload();
  await page.waitForFunction(() => window.brixel && window.brixel.homeFrameTime !== null, null, { timeout: 20000 });
  assert.equal((await state(page)).scene, 'HomeScene');
  assert.ok((await canvasColours(page)) > 50, 'the canvas is (nearly) blank');
  // A page address with a query is the same page.
  await page.goto(`${session.url}?seed=3`);
  await page.waitForFunction(() => window.brixel && window.brixel.homeFrameTime !== null, null, { timeout: 20000 });
  await context.setOffline(false);
});

test('a new bundle replaces the old one in the offline cache', async (t) => {
  // A copy of the bundle, served on its own, then changed as a new build would change it.
  const dir = mkdtempSync(path.join(tmpdir(), 'brixel-web-'));
  cpSync(distDir, dir, { recursive: true });
  const copy = await serveBundle(dir);
  t.after(() => {
    copy.server.close();
    rmSync(dir, { recursive: true, force: true });
  });
  const context = await newContext();
  const page = await context.newPage();
  await openGame(page, copy.url);
  await page.evaluate(() => navigator.serviceWorker.ready);
  const before = await page.evaluate(() => caches.keys());
  assert.equal(before.length, 1);

  const worker = readFileSync(path.join(dir, 'sw.js'), 'utf8');
  const version = before[0].slice('brixel-'.length);
  assert.ok(worker.includes(`"${version}"`), 'the cache is not named after the version in sw.js');
  writeFileSync(path.join(dir, 'sw.js'), worker.replace(`"${version}"`, '"next"'));
  appendFileSync(path.join(dir, 'page.js'), '\n// next\n');

  // The browser looks for a new sw.js a moment after the page loads.
  await page.reload();
  const end = Date.now() + 20000;
  let keys;
  do {
    await page.waitForTimeout(250);
    keys = await page.evaluate(() => caches.keys());
  } while (!(keys.length === 1 && keys[0] === 'brixel-next') && Date.now() < end);
  assert.deepEqual(keys, ['brixel-next']);
  await page.reload();
  await page.waitForFunction(() => window.brixel && window.brixel.homeFrameTime !== null, null, { timeout: 20000 });
  const cached = await page.evaluate(async () => (await (await caches.match('page.js')).text()).endsWith('// next\n'));
  assert.ok(cached, 'the new page.js is not the cached one');
});

test('a still screen is not drawn again', async () => {
  const context = await newContext();
  const page = await context.newPage();
  await openGame(page, session.url);
  // The home screen has no ambient animation: once its pictures are in, nothing changes.
  await page.waitForTimeout(1500);
  await page.evaluate(() => window.brixel.resetFrameStats());
  await page.waitForTimeout(2000);
  assert.equal((await page.evaluate(() => window.brixel.frameStats())).frames, 0);
  assert.ok((await canvasColours(page)) > 50, 'the canvas lost its picture');
  await context.close();
});

test('frames drawn in their changed parts leave the picture a whole frame draws', async () => {
  // Taps that clear groups, shoot boosters and scatter particles, each frame drawn only where it changed;
  // once the board rests, the canvas must hold what the same frame drawn whole holds.
  const context = await newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2 });
  const page = await context.newPage();
  await page.goto(`${session.url}?seed=${kRoundSeed}&level=1`);
  await page.evaluate(() => window.brixel.ready);
  let s = await waitForState(page, (x) => x.gameStarted && x.popups.length === 0, 'level 1 to start');
  for (let taps = 0; taps < 4; taps++) {
    const cell = bestTap(s);
    const at = await page.evaluate(([x, y]) => window.brixel.cell(x, y), [cell.x, cell.y]);
    await page.mouse.click(at.x, at.y);
    s = await settledBoard(page);
  }
  // The canvas now and after the same frame is drawn whole, compared in the page; a try in which the game
  // drew a frame of its own meanwhile (its hint) is made again.
  let result = null;
  for (let attempt = 0; attempt < 5 && !result; attempt++) {
    for (let still = false; !still; ) {
      await page.evaluate(() => window.brixel.resetFrameStats());
      await page.waitForTimeout(400);
      still = (await page.evaluate(() => window.brixel.frameStats())).frames === 0;
    }
    result = await page.evaluate(async () => {
      const c = document.getElementById('game');
      const read = () => c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      const parts = read();
      window.brixel.resetFrameStats();
      window.brixel.redrawWhole();
      while (window.brixel.frameStats().frames === 0) await new Promise((resolve) => requestAnimationFrame(resolve));
      await new Promise((resolve) => setTimeout(resolve, 100));
      if (window.brixel.frameStats().frames !== 1) return null;
      const whole = read();
      let differing = 0;
      for (let i = 0; i < whole.length; i += 4) {
        const most = Math.max(Math.abs(whole[i] - parts[i]), Math.abs(whole[i + 1] - parts[i + 1]), Math.abs(whole[i + 2] - parts[i + 2]));
        if (most > 8) differing++;
      }
      return { differing };
    });
  }
  assert.ok(result, 'the game kept drawing frames of its own');
  const { differing } = result;
  assert.equal(differing, 0, `${differing} pixels differ from the frame drawn whole`);
  await context.close();
});

test('a first visit downloads each file once, compressed where it can be', async () => {
  // A server of its own, so that only this visit's requests are counted.
  const own = await serveBundle();
  const sent = [];
  own.server.on('request', (req, res) =>
    res.on('finish', () => {
      const file = req.url.split('?')[0];
      sent.push({ path: file === '/' ? '/index.html' : file, status: res.statusCode, encoding: res.getHeader('content-encoding') });
    }),
  );
  const context = await newContext();
  const page = await context.newPage();
  try {
    await openGame(page, own.url);
    await page.evaluate(() => navigator.serviceWorker.ready);
    // The worker has cached every file of its list once it is ready.
    const bodies = new Map();
    for (const r of sent.filter((x) => x.status === 200)) bodies.set(r.path, (bodies.get(r.path) || 0) + 1);
    const twice = [...bodies].filter(([, n]) => n > 1).map(([p]) => p);
    assert.deepEqual(twice, [], 'downloaded more than once');
    for (const file of ['/brixel.wasm', '/brixel.data', '/brixel.js', '/page.js'])
      assert.ok(sent.some((r) => r.path === file && r.status === 200 && r.encoding === 'gzip'), `${file} was not sent gzipped`);
  } finally {
    await context.close();
    own.server.close();
  }
});

test('a failed download shows the sky, says so readably and offers to try again', async () => {
  // Its errors are the point, so its context is not watched for them.
  const context = await newContext({ watchErrors: false });
  const page = await context.newPage();
  await page.route('**/brixel.data', (route) => route.abort());
  await page.goto(session.url);
  const notice = page.locator('#notice');
  await notice.getByText('could not be loaded').waitFor({ timeout: 20000 });
  const look = await page.evaluate(() => {
    const n = document.getElementById('notice');
    return {
      canvas: getComputedStyle(document.getElementById('game')).visibility,
      colour: getComputedStyle(n).color,
      panel: getComputedStyle(n).backgroundColor,
    };
  });
  assert.equal(look.canvas, 'hidden', 'the black canvas covers the sky');
  assert.equal(look.colour, 'rgb(255, 255, 255)');
  assert.match(look.panel, /^rgba\(26, 42, 108/);
  await page.unroute('**/brixel.data');
  await notice.getByRole('button', { name: 'Try again' }).click();
  await page.waitForFunction(() => window.brixel && window.brixel.homeFrameTime !== null, null, { timeout: 20000 });
  assert.equal((await state(page)).scene, 'HomeScene');
  await context.close();
});

test('no page logged an error', () => {
  assert.deepEqual(errors, []);
});
