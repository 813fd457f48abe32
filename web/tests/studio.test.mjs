// The level studio's page in headless Chromium, driven as a designer would: brushes by keys and pointer
// strokes on the board, the fields typed in, the check's lines and the bots' figures compared with the
// release build's `brixel check` and `brixel sim`, a round in the game, files, storage and the screens.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { browserSession, repoRoot } from './browser.mjs';

const kDesktop = { width: 1440, height: 900 };
const kTablet = { width: 820, height: 1180 };
const nativeBrixel = process.env.BRIXEL_NATIVE || path.join(repoRoot, 'build', 'release', 'src', 'brixel');
const screensDir = path.join(repoRoot, 'web', 'tests', 'studio-screens');
// The share of a screen's pixels that may differ from its reference (fonts' edges, the sprites' rasters).
const kScreenTolerance = 0.01;

const session = browserSession(kDesktop);
const { errors, newContext } = session;
let dir;

before(() => {
  dir = mkdtempSync(path.join(tmpdir(), 'brixel-studio-'));
});

after(() => rmSync(dir, { recursive: true, force: true }));

async function openStudio(context) {
  const page = await context.newPage();
  await page.goto(session.url + 'studio.html');
  await page.waitForFunction(() => window.studio);
  await page.evaluate(() => window.studio.ready);
  return page;
}

// A small level of random blocks, as a designer starts one: 5 x 4, three colours, a score goal.
function smallLevel() {
  const tiles = Array.from({ length: 20 }, () => ({
    $type: 'Brixel.Game.Common.BlockTile', blockerType: 'None', type: 'RandomBlock',
  }));
  return {
    id: 4, width: 5, height: 4, limitType: 'Moves', limit: 12, penalty: 0,
    goals: [{ $type: 'Brixel.Game.Common.ReachScoreGoal', score: 300 }],
    availableColors: ['ColorBlock1', 'ColorBlock2', 'ColorBlock3'],
    score1: 300, score2: 600, score3: 900,
    awardBoostersWithRemainingMoves: true, awardedBoosterType: 'HorizontalBomb', collectableChance: 0,
    availableBoosters: { HorizontalBomb: true, VerticalBomb: true, Dynamite: false, ColorBomb: false },
    tiles,
  };
}

const saved = async (page) => JSON.parse(await page.evaluate(() => window.studio.save()));
const typesOf = (level) => level.tiles.map((t) => (t.blockerType === 'None' ? t.type : `${t.type}/${t.blockerType}`));

// The centre of board cell (x, y) on the page: the canvas holds the board and nothing else.
async function cellPoint(page, x, y) {
  const box = await page.locator('#board').boundingBox();
  const level = await saved(page);
  const size = box.width / level.width;
  return { x: box.x + (x + 0.5) * size, y: box.y + (y + 0.5) * size };
}

async function setField(page, name, value) {
  await page.fill(`#fields [data-field="${name}"]`, String(value));
  await page.press(`#fields [data-field="${name}"]`, 'Enter');
  await page.locator('#board').focus();
}

function writeLevel(name, text) {
  const file = path.join(dir, name);
  writeFileSync(file, text);
  return file;
}

test('a level painted by pointer strokes, a fill, an overlay, and undone and redone', async () => {
  const context = await newContext();
  const page = await openStudio(context);
  await page.evaluate((level) => window.studio.load(level), smallLevel());
  await page.locator('#board').focus();

  // Colour 2 dragged along the top row with the brush.
  await page.keyboard.press('2');
  let at = await cellPoint(page, 0, 0);
  await page.mouse.move(at.x, at.y);
  await page.mouse.down();
  for (let x = 1; x < 5; x++) {
    at = await cellPoint(page, x, 0);
    await page.mouse.move(at.x, at.y, { steps: 3 });
  }
  await page.mouse.up();
  // Empty cells filled into the random region below it, then ice laid on one of them.
  await page.keyboard.press('e');
  await page.keyboard.press('f');
  at = await cellPoint(page, 2, 2);
  await page.mouse.click(at.x, at.y);
  await page.keyboard.press('b');
  await page.click('#overlays [data-name="Ice"]');
  at = await cellPoint(page, 4, 3);
  await page.mouse.click(at.x, at.y);

  const painted = typesOf(await saved(page));
  assert.deepEqual(painted, [...Array(5).fill('Block2'), ...Array(14).fill('Empty'), 'Empty/Ice']);

  // One stroke is one step: undo takes the ice, then the fill, leaving the stroke; redo brings both back.
  await page.keyboard.press('Control+z');
  await page.keyboard.press('Control+z');
  assert.deepEqual(typesOf(await saved(page)), [...Array(5).fill('Block2'), ...Array(15).fill('RandomBlock')]);
  await page.keyboard.press('Control+y');
  await page.keyboard.press('Control+Shift+z');
  assert.deepEqual(typesOf(await saved(page)), painted);
  // The hover line names the cell under the pointer.
  assert.match(await page.textContent('#hover'), /^x 4, y 3 \(tiles\[19\]\): Empty under Ice$/);

  // A new size keeps the cells that stay in their places from the top left; new cells are random.
  await setField(page, 'width', 3);
  await setField(page, 'height', 5);
  const smaller = await saved(page);
  assert.equal(smaller.tiles.length, 15);
  assert.deepEqual(typesOf(smaller), [...Array(3).fill('Block2'), ...Array(9).fill('Empty'), ...Array(3).fill('RandomBlock')]);
  await page.keyboard.press('Control+z');
  await page.keyboard.press('Control+z');
  assert.deepEqual(typesOf(await saved(page)), painted);
});

test('a problem appears beside the board as the level breaks and goes as it is mended, as brixel check says', async () => {
  assert.ok(existsSync(nativeBrixel), `${nativeBrixel} is missing: build the release first`);
  const context = await newContext();
  const page = await openStudio(context);
  await page.evaluate((level) => window.studio.load(level), smallLevel());
  assert.deepEqual(await page.evaluate(() => window.studio.problems()), []);
  await page.waitForSelector('#problems .ok');

  // Stars that do not rise: the line points at score2's field.
  await setField(page, 'score2', 250);
  const lines = await page.evaluate(() => window.studio.problems());
  assert.deepEqual(lines, ['score2: is 250, not above score1 (300)']);
  assert.ok(await page.locator('#fields [data-field="score2"].bad').count(), 'the score2 field is not marked');
  // The same lines as brixel check of the saved file.
  const file = writeLevel('4.json', await page.evaluate(() => window.studio.save()));
  const check = spawnSync(nativeBrixel, ['check', file], { encoding: 'utf8', cwd: repoRoot });
  assert.equal(check.status, 1);
  assert.deepEqual(check.stdout.trim().split('\n').map((l) => l.slice(file.length + 2)), lines);

  // A collect goal the board cannot feed points at the goal's row; a cell the reader refuses at the cell.
  await setField(page, 'score2', 600);
  await page.click('#addgoal');
  await page.selectOption('#goals [data-place="goals[1]"] select', 'CollectBlockGoal');
  await page.selectOption('#goals [data-place="goals[1]"] select >> nth=1', 'Block5');
  assert.deepEqual(await page.evaluate(() => window.studio.problems()),
    ['goals[1]: asks for 20 Block5, which is not in availableColors, and the board holds 0']);
  assert.equal(await page.locator('#goals [data-place="goals[1]"].bad').count(), 1);
  await page.click('#goals [data-place="goals[1]"] button');
  await page.evaluate(() => window.studio.set(0, 0, { $type: 'Brixel.Game.Common.BlockTile', blockerType: 'None', type: 'Nothing' }));
  const refused = await page.evaluate(() => window.studio.problems());
  assert.equal(refused.length, 1);
  assert.match(refused[0], /^tiles\[0\]\.type: /);
  // The bots do not play a level the reader refuses, and say why.
  await page.waitForFunction(() => document.getElementById('figures').textContent.startsWith('The bots cannot play'));
  assert.equal(await page.textContent('#figures'), `The bots cannot play this level: ${refused[0]}`);
  assert.ok(await page.locator('#play').isDisabled(), 'Play is offered for a level the game cannot load');
  await page.keyboard.press('Control+z');
  await page.waitForSelector('#problems .ok');
  assert.deepEqual(await page.evaluate(() => window.studio.problems()), []);
  assert.equal(await page.locator('.bad').count(), 0);
  assert.ok(await page.locator('#play').isEnabled());
});

test('the bots\' figures equal brixel sim\'s entry for the level, and the live figures refine to them', async () => {
  assert.ok(existsSync(nativeBrixel), `${nativeBrixel} is missing: build the release first`);
  const context = await newContext();
  const page = await openStudio(context);
  const cases = [
    { level: readFileSync(path.join(repoRoot, 'assets', 'Levels', '7.json'), 'utf8'), bot: 'greedy', runs: 400, seed: 5 },
    { level: JSON.stringify(smallLevel()), bot: 'random', runs: 150, seed: 9 },
  ];
  for (const { level, bot, runs, seed } of cases) {
    await page.evaluate((text) => window.studio.load(text), level);
    const entry = await page.evaluate((options) => window.studio.estimate(options), { bot, runs, seed });
    const file = writeLevel('estimated.json', await page.evaluate(() => window.studio.save()));
    const out = path.join(dir, 'sim.json');
    execFileSync(nativeBrixel, ['sim', '--level', file, '--bot', bot, '--runs', String(runs), '--seed', String(seed),
      '--jobs', '2', '--out', out], { cwd: repoRoot, stdio: 'ignore' });
    const native = JSON.parse(readFileSync(out, 'utf8')).levels[0];
    assert.equal(JSON.stringify(entry), JSON.stringify(native), `${bot} on ${JSON.parse(level).id}`);
  }
  // The live estimate of the page's own settings refines as plays arrive, from the first ones to the whole
  // run, played by every worker, and ends at the figures of the same run.
  await page.evaluate(() => {
    window.seenPlays = [];
    new MutationObserver(() => {
      const m = /^(\d+) of/.exec(document.querySelector('#figures .plays')?.textContent || '');
      if (m && Number(m[1]) !== window.seenPlays.at(-1)) window.seenPlays.push(Number(m[1]));
    }).observe(document.getElementById('figures'), { childList: true, subtree: true });
  });
  await page.fill('#runs', '3000');
  await page.press('#runs', 'Enter');
  const workers = await page.evaluate(() => Math.max(1, navigator.hardwareConcurrency || 1));
  await page.waitForFunction(() => /^3000 of 3000 plays/.test(document.querySelector('#figures .plays')?.textContent || ''), null, { timeout: 60000 });
  const seen = await page.evaluate(() => window.seenPlays);
  assert.ok(seen.length >= 2 && seen[0] < 3000, `no figure before the last play: ${seen}`);
  assert.deepEqual(seen, seen.slice().sort((a, b) => a - b));
  assert.match(await page.textContent('#figures .plays'), new RegExp(`${workers} workers?$`));
  const entry = await page.evaluate(() => window.studio.estimate({ bot: 'greedy', runs: 3000, seed: 1 }));
  assert.match(await page.textContent('#figures'), new RegExp(`^${(100 * entry.passRate).toFixed(1)}% pass`));
});

test('the tuning aids set the star scores and the limit from the bots\' plays', async () => {
  const context = await newContext();
  const page = await openStudio(context);
  await page.evaluate((level) => window.studio.load(level), smallLevel());
  await page.fill('#runs', '200');
  await page.click('#suggest');
  await page.waitForFunction(() => /^Star scores set to/.test(document.getElementById('tuning').textContent), null, { timeout: 60000 });
  const stars = await saved(page);
  assert.ok(stars.score1 > 0 && stars.score1 < stars.score2 && stars.score2 < stars.score3, JSON.stringify(stars));
  assert.ok(stars.score3 - stars.score2 >= 0.2 * stars.score3 - 10, 'the stars are closer than the bar allows');

  await page.fill('#target', '0.7');
  await page.click('#findlimit');
  await page.waitForFunction(() => /is the least that reaches/.test(document.getElementById('tuning').textContent), null, { timeout: 60000 });
  const { limit } = await saved(page);
  // The bisection's claim, checked with the same plays: the limit reaches the target and one less does not.
  const rate = (l) => page.evaluate(async (l) => {
    const level = JSON.parse(window.studio.save());
    window.studio.load({ ...level, limit: l });
    const entry = await window.studio.estimate({ bot: 'greedy', runs: 200, seed: 1 });
    window.studio.load(level);
    return entry.passRate;
  }, l);
  assert.ok((await rate(limit)) >= 0.7);
  if (limit > 1) assert.ok((await rate(limit - 1)) < 0.7);
});

test('save and open give the same level: the picker, a drop, and a file that is refused', async () => {
  const context = await newContext();
  const page = await openStudio(context);
  await page.evaluate((level) => window.studio.load(level), smallLevel());
  await page.evaluate(() => window.studio.set(1, 1, 'Dynamite'));
  await page.evaluate(() => window.studio.set(1, 1, 'IceX2'));
  const text = await page.evaluate(() => window.studio.save());
  // The download is the same text, and brixel check accepts it.
  const download = page.waitForEvent('download');
  await page.click('#save');
  const file = path.join(dir, (await download).suggestedFilename());
  await (await download).saveAs(file);
  assert.equal(readFileSync(file, 'utf8'), text);
  assert.equal(path.basename(file), '4.json');
  if (existsSync(nativeBrixel)) assert.equal(spawnSync(nativeBrixel, ['check', file], { cwd: repoRoot }).status, 0);

  await page.click('#new');
  assert.notEqual(await page.evaluate(() => window.studio.save()), text);
  await page.setInputFiles('#file', file);
  await page.waitForFunction((t) => window.studio.save() === t, text);

  // Dropped on the page: a shipped level's file opens as the work.
  const shipped = readFileSync(path.join(repoRoot, 'assets', 'Levels', '12.json'), 'utf8');
  await page.evaluate((content) => {
    const data = new DataTransfer();
    data.items.add(new File([content], '12.json', { type: 'application/json' }));
    document.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  }, shipped);
  await page.waitForFunction(() => JSON.parse(window.studio.save()).id === 12);
  // Saved in the shipped files' own layout: the text comes back byte for byte.
  assert.equal(await page.evaluate(() => window.studio.save()), shipped);

  // A file that is not a level names itself and leaves the work as it was.
  const before = await page.evaluate(() => window.studio.save());
  await page.setInputFiles('#file', writeLevel('broken.json', '{"width": 3, "height": 3, "tiles": []}'));
  await page.waitForFunction(() => document.getElementById('notice').textContent !== '');
  assert.equal(await page.textContent('#notice'), 'broken.json: tiles: must list width x height = 9 cells');
  assert.equal(await page.evaluate(() => window.studio.save()), before);

  // The list of shipped levels opens them by number.
  await page.selectOption('#shipped', '3');
  assert.equal(await page.evaluate(() => window.studio.save()), readFileSync(path.join(repoRoot, 'assets', 'Levels', '3.json'), 'utf8'));
});

test('Play opens the level in the game scene on the page, and Back returns with the edits kept', async () => {
  const context = await newContext({ viewport: kTablet });
  const page = await openStudio(context);
  await page.evaluate((level) => window.studio.load(level), smallLevel());
  for (let x = 0; x < 5; x++) await page.evaluate((x) => window.studio.set(x, 3, 'Block3'), x);
  await page.evaluate(() => window.studio.set(0, 0, 'Ice'));
  const edited = await page.evaluate(() => window.studio.save());

  await page.click('#play');
  const frame = await (await page.waitForSelector('#playframe iframe')).contentFrame();
  const gameState = () => frame.evaluate(() => JSON.parse(window.brixel.state()));
  await frame.waitForFunction(() => window.brixel);
  await frame.evaluate(() => window.brixel.ready);
  await frame.waitForFunction(() => {
    const s = JSON.parse(window.brixel.state());
    return s && s.scene === 'GameScene' && s.gameStarted && s.popups.length === 0 && s.limit === 12;
  }, null, { timeout: 30000 });
  let s = await gameState();
  assert.equal(s.level, 4);
  assert.equal(s.width, 5);
  assert.equal(s.height, 4);
  assert.deepEqual(s.cells.slice(15).map((c) => c.tile), Array(5).fill('Block3'));
  assert.deepEqual(s.cells[0].blockers, ['Ice']);

  // A tap of the bottom row, the group of five painted there, is played as a move of the level (a tap right
  // after the goals popup may come before the board takes taps).
  const box = await page.locator('#playframe iframe').boundingBox();
  for (let attempt = 0; attempt < 8 && s.limit === 12; attempt++) {
    const point = await frame.evaluate(() => window.brixel.cell(2, 3));
    await page.mouse.click(box.x + point.x, box.y + point.y);
    await page.waitForTimeout(1000);
    s = await gameState();
  }
  assert.equal(s.limit, 11);
  assert.ok(s.score > 0, 'the group scored nothing');

  await page.click('#back');
  assert.equal(await page.locator('#playframe iframe').count(), 0);
  assert.equal(await page.evaluate(() => window.studio.save()), edited);
  // The round used a store of its own: the player's progress has nothing of it.
  assert.equal(await page.evaluate(() => Object.keys(localStorage).filter((k) => !k.startsWith('brixel-studio')).length), 0);
});

test('a reload keeps the work, and after a first visit the studio opens with no network', async () => {
  const context = await newContext();
  const page = await openStudio(context);
  await page.evaluate((level) => window.studio.load(level), smallLevel());
  await page.evaluate(() => window.studio.set(3, 2, 'ColorBomb'));
  const work = await page.evaluate(() => window.studio.save());
  await page.reload();
  await page.waitForFunction(() => window.studio);
  await page.evaluate(() => window.studio.ready);
  assert.equal(await page.evaluate(() => window.studio.save()), work);

  // Work that cannot be read is set aside, not overwritten, and a new level opens.
  await page.evaluate(() => localStorage.setItem('brixel-studio-work', '{"width": 3'));
  await page.reload();
  await page.waitForFunction(() => window.studio);
  await page.evaluate(() => window.studio.ready);
  assert.match(await page.textContent('#notice'), /^The work kept in the browser could not be read \(.+\); it is kept as brixel-studio-work-unreadable/);
  assert.equal(await page.evaluate(() => localStorage.getItem('brixel-studio-work-unreadable')), '{"width": 3');
  assert.equal((await saved(page)).width, 9);
  await page.evaluate((text) => window.studio.load(text), work);

  // The studio's files are kept once it has opened; the game's first visit does not fetch them.
  await page.waitForFunction(async () => {
    const keys = await caches.keys();
    if (keys.length !== 1) return false;
    const cache = await caches.open(keys[0]);
    return Boolean(await cache.match('studio/studio-core.wasm')) && Boolean(await cache.match('studio.html'));
  }, null, { timeout: 20000, polling: 250 });
  await context.setOffline(true);
  await page.reload();
  await page.waitForFunction(() => window.studio);
  await page.evaluate(() => window.studio.ready);
  assert.equal(await page.evaluate(() => window.studio.save()), work);
  const entry = await page.evaluate(() => window.studio.estimate({ bot: 'greedy', runs: 50, seed: 1 }));
  assert.equal(entry.plays, 50);
  await context.setOffline(false);

  const game = await (await newContext()).newPage();
  await game.goto(session.url);
  await game.evaluate(() => navigator.serviceWorker.ready);
  const kept = await game.evaluate(async () => {
    await new Promise((resolve) => setTimeout(resolve, 500));
    const cache = await caches.open((await caches.keys())[0]);
    return (await cache.keys()).map((r) => new URL(r.url).pathname);
  });
  assert.ok(kept.includes('/brixel.wasm'), 'the game\'s files are not kept');
  assert.deepEqual(kept.filter((p) => p.startsWith('/studio')), []);
});

// Compares a screenshot with its reference in the browser's own canvas; BRIXEL_UPDATE_SCREENS=1 writes it.
async function compareScreen(page, name) {
  const shot = await page.screenshot({ mask: [page.locator('#figures .plays')], animations: 'disabled' });
  const reference = path.join(screensDir, name);
  if (process.env.BRIXEL_UPDATE_SCREENS === '1' || !existsSync(reference)) {
    assert.ok(process.env.BRIXEL_UPDATE_SCREENS === '1', `${reference} is missing: run with BRIXEL_UPDATE_SCREENS=1`);
    writeFileSync(reference, shot);
    return;
  }
  const share = await page.evaluate(async ([a, b]) => {
    const load = async (base64) => createImageBitmap(await (await fetch('data:image/png;base64,' + base64)).blob());
    const [x, y] = await Promise.all([load(a), load(b)]);
    if (x.width !== y.width || x.height !== y.height) return 1;
    const pixels = (image) => {
      const c = new OffscreenCanvas(image.width, image.height);
      const g = c.getContext('2d');
      g.drawImage(image, 0, 0);
      return g.getImageData(0, 0, image.width, image.height).data;
    };
    const p = pixels(x);
    const q = pixels(y);
    let differ = 0;
    for (let i = 0; i < p.length; i += 4)
      if (Math.abs(p[i] - q[i]) + Math.abs(p[i + 1] - q[i + 1]) + Math.abs(p[i + 2] - q[i + 2]) > 48) differ++;
    return differ / (p.length / 4);
  }, [shot.toString('base64'), readFileSync(reference).toString('base64')]);
  if (share > kScreenTolerance) {
    const changed = path.join(tmpdir(), `brixel-studio-${name}`);
    writeFileSync(changed, shot);
    assert.fail(`${name}: ${(share * 100).toFixed(2)}% of the pixels changed; the shot is ${changed}`);
  }
}

test('the studio\'s screens at desktop and tablet sizes match their references', async () => {
  for (const [name, viewport] of [['desktop.png', kDesktop], ['tablet.png', kTablet]]) {
    const context = await newContext({ viewport });
    const page = await openStudio(context);
    await page.evaluate((text) => window.studio.load(text), readFileSync(path.join(repoRoot, 'assets', 'Levels', '9.json'), 'utf8'));
    await page.evaluate(() => window.studio.set(0, 0, 'Block1'));
    await page.fill('#runs', '200');
    await page.press('#runs', 'Enter');
    await page.waitForFunction(() => /^200 of 200 plays/.test(document.querySelector('#figures .plays')?.textContent || ''));
    await page.mouse.move(0, 0);
    // Every sprite fetched and drawn.
    await page.waitForLoadState('networkidle');
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    await compareScreen(page, name);
  }
});

test('no studio page logged an error', () => {
  assert.deepEqual(errors, []);
});
