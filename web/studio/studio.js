// The level studio's page: the board editor and the level's fields, the design checks and the bots'
// difficulty as the level changes, the tuning aids, files, the work kept in the browser's storage, a round
// of the level in the game, and window.studio, the hook the page tests use.
import * as core from './core.js';
import { Bots, Cancelled, findLimit, suggestStars } from './bots.js';
import {
  kBlocks, kBoosters, kColours, kGoalKinds, kMaxSide, kOverlays, kTiles, goalKind, levelText, newGoal, newLevel, region,
  resized, tileOf,
} from './level.js';

const $ = (id) => document.getElementById(id);
const kWorkKey = 'brixel-studio-work';
const kPlayKey = 'brixel-studio-play';
const kHistory = 200;
const kMaxCell = 72;
// Edits come in bursts (a stroke, typing): the bots start once the level has been still this long (ms).
const kSettle = 250;
// Plays per limit tried while finding the limit, and search-bot plays for the star scores, at most.
const kTuningPlays = 300;
const kSearchPlays = 200;

const canvas = $('board');
const ctx = canvas.getContext('2d');
const notice = $('notice');

let level = newLevel();
let undoStack = [];
let redoStack = [];
let tool = 'brush';
let brush = { layer: 'tile', name: 'Block1' };
let problems = [];
let playable = true;
let hover = null;
let stroke = null;
let cell = 40;

// ---- Sprites -----------------------------------------------------------------------------------------

const sprites = new Map();
function sprite(name) {
  let image = sprites.get(name);
  if (!image) {
    image = new Image();
    image.onload = () => drawBoard();
    image.src = spriteUrl(name);
    sprites.set(name, image);
  }
  return image.complete && image.naturalWidth ? image : null;
}
const spriteUrl = (name) => `studio/sprites/${name}.svg`;

function say(text) {
  notice.textContent = text;
  clearTimeout(say.timer);
  say.timer = setTimeout(() => (notice.textContent = ''), 6000);
}

// ---- Edits, undo and storage -------------------------------------------------------------------------

// Every change of the level goes through here: one step of undo, kept in storage, checked and estimated.
function commit(next, { undoable = true } = {}) {
  if (undoable) {
    undoStack.push(JSON.stringify(level));
    if (undoStack.length > kHistory) undoStack.shift();
    redoStack = [];
  }
  level = next;
  changed();
}

function changed() {
  const text = levelText(level);
  try {
    localStorage.setItem(kWorkKey, text);
  } catch (e) {
    say('The work could not be kept in the browser: ' + e.message);
  }
  ({ problems, playable } = core.check(text));
  drawAll();
  scheduleEstimate();
}

function undo() {
  if (!undoStack.length) return;
  redoStack.push(JSON.stringify(level));
  level = JSON.parse(undoStack.pop());
  changed();
}

function redo() {
  if (!redoStack.length) return;
  undoStack.push(JSON.stringify(level));
  level = JSON.parse(redoStack.pop());
  changed();
}

// Why a text cannot be edited as a level, or null: the editor needs a board it can draw. The level's other
// faults are the check's to show.
function editable(value) {
  if (!value || typeof value !== 'object' || Array.isArray(value)) return 'is not a JSON object';
  for (const side of ['width', 'height'])
    if (!Number.isInteger(value[side]) || value[side] < 1 || value[side] > kMaxSide)
      return `${side}: must be a whole number from 1 to ${kMaxSide}`;
  if (!Array.isArray(value.tiles) || value.tiles.length !== value.width * value.height)
    return `tiles: must list width x height = ${value.width * value.height} cells`;
  const bad = value.tiles.findIndex((t) => !t || typeof t !== 'object' || Array.isArray(t));
  if (bad >= 0) return `tiles[${bad}]: is not an object`;
  if (!Array.isArray(value.goals)) return 'goals: must be a list';
  return null;
}

// Opens a level's text as the work, one step of undo; a text that cannot be edited is refused with a notice
// naming it and the work stays as it was. Returns whether it was opened.
function open(text, name) {
  let value;
  try {
    value = JSON.parse(text);
  } catch (e) {
    say(`${name}: is not JSON: ${e.message}`);
    return false;
  }
  const why = editable(value);
  if (why) {
    say(`${name}: ${why}`);
    return false;
  }
  commit(value);
  return true;
}

// ---- The board ---------------------------------------------------------------------------------------

function layoutBoard() {
  const wrap = $('boardwrap');
  const fit = Math.floor(Math.min(wrap.clientWidth / level.width, wrap.clientHeight / level.height));
  cell = Math.max(8, Math.min(kMaxCell, fit));
  const dpr = window.devicePixelRatio || 1;
  canvas.style.width = cell * level.width + 'px';
  canvas.style.height = cell * level.height + 'px';
  canvas.width = Math.round(cell * level.width * dpr);
  canvas.height = Math.round(cell * level.height * dpr);
  ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
}

// The cells a problem points at: tiles[N] names one.
function problemCells() {
  const cells = new Set();
  for (const p of problems) {
    const m = /^tiles\[(\d+)\]/.exec(p.place);
    if (m) cells.add(Number(m[1]));
  }
  return cells;
}

function drawBoard() {
  const w = level.width;
  const dim = $('dim').checked;
  const bad = problemCells();
  ctx.clearRect(0, 0, cell * w, cell * level.height);
  level.tiles.forEach((tile, i) => {
    const x = (i % w) * cell;
    const y = Math.floor(i / w) * cell;
    const back = sprite(((i % w) + Math.floor(i / w)) % 2 ? 'Game/BackgroundTileAlt' : 'Game/BackgroundTile');
    if (tile.type === 'Empty') {
      ctx.fillStyle = '#39406B';
      ctx.fillRect(x, y, cell, cell);
      ctx.strokeStyle = 'rgba(255,255,255,0.18)';
      ctx.beginPath();
      ctx.moveTo(x, y + cell);
      ctx.lineTo(x + cell, y);
      ctx.stroke();
    } else {
      if (back) ctx.drawImage(back, x, y, cell, cell);
      ctx.globalAlpha = dim ? 0.3 : 1;
      if (kTiles.includes(tile.type)) {
        const image = sprite('Game/' + tile.type);
        if (image) ctx.drawImage(image, x + cell * 0.06, y + cell * 0.06, cell * 0.88, cell * 0.88);
      } else {
        unknown(x, y);
      }
      ctx.globalAlpha = 1;
    }
    if (tile.blockerType && tile.blockerType !== 'None') {
      const overlay = kOverlays.includes(tile.blockerType) ? sprite('Game/' + tile.blockerType) : null;
      if (overlay) ctx.drawImage(overlay, x, y, cell, cell);
      // A corner mark, so an overlay reads as one even where its picture is faint.
      ctx.fillStyle = '#1FA4E0';
      ctx.beginPath();
      ctx.moveTo(x, y);
      ctx.lineTo(x + cell * 0.22, y);
      ctx.lineTo(x, y + cell * 0.22);
      ctx.fill();
    }
    if (bad.has(i)) {
      ctx.strokeStyle = '#D93025';
      ctx.lineWidth = 3;
      ctx.strokeRect(x + 1.5, y + 1.5, cell - 3, cell - 3);
    }
  });
  // The grid.
  ctx.strokeStyle = 'rgba(26,42,108,0.28)';
  ctx.lineWidth = 1;
  ctx.beginPath();
  for (let x = 0; x <= w; x++) {
    ctx.moveTo(x * cell + 0.5, 0);
    ctx.lineTo(x * cell + 0.5, level.height * cell);
  }
  for (let y = 0; y <= level.height; y++) {
    ctx.moveTo(0, y * cell + 0.5);
    ctx.lineTo(w * cell, y * cell + 0.5);
  }
  ctx.stroke();
  if (hover) {
    // Dark under light, so the cell under the pointer shows on light and dark tiles alike.
    ctx.strokeStyle = '#1A2A6C';
    ctx.lineWidth = 4;
    ctx.strokeRect(hover.x * cell + 2, hover.y * cell + 2, cell - 4, cell - 4);
    ctx.strokeStyle = '#fff';
    ctx.lineWidth = 2;
    ctx.strokeRect(hover.x * cell + 2, hover.y * cell + 2, cell - 4, cell - 4);
  }
}

// A tile the game has no picture for (a file's mistake, which the check names): a red question mark.
function unknown(x, y) {
  ctx.fillStyle = '#D93025';
  ctx.font = `bold ${Math.round(cell * 0.6)}px sans-serif`;
  ctx.textAlign = 'center';
  ctx.textBaseline = 'middle';
  ctx.fillText('?', x + cell / 2, y + cell / 2);
}

function cellAt(event) {
  const r = canvas.getBoundingClientRect();
  const x = Math.floor((event.clientX - r.left) / cell);
  const y = Math.floor((event.clientY - r.top) / cell);
  return x >= 0 && y >= 0 && x < level.width && y < level.height ? { x, y } : null;
}

// The tile a brush leaves in a cell: a tile brush keeps the overlay, an overlay brush the tile.
function painted(tile, paint) {
  if (paint.layer === 'overlay') return { ...tile, blockerType: paint.name };
  return tileOf(paint.name, tile.blockerType || 'None');
}

const sameTile = (a, b) => a.$type === b.$type && a.type === b.type && a.blockerType === b.blockerType;

// Paints one cell (the brush) or its region (the fill) into `into`; whether anything changed.
function paintAt(into, x, y) {
  const key = brush.layer === 'overlay' ? (t) => t.blockerType || 'None' : (t) => t.$type + ':' + t.type;
  const cells = tool === 'fill' ? region(into, x, y, key) : [x + y * into.width];
  let any = false;
  for (const i of cells) {
    const next = painted(into.tiles[i], brush);
    if (sameTile(next, into.tiles[i])) continue;
    into.tiles[i] = next;
    any = true;
  }
  return any;
}

canvas.addEventListener('pointerdown', (event) => {
  const at = cellAt(event);
  if (!at || event.button !== 0) return;
  canvas.setPointerCapture(event.pointerId);
  const before = JSON.stringify(level);
  const into = { ...level, tiles: level.tiles.slice() };
  stroke = { before, into, changed: paintAt(into, at.x, at.y) };
  level = into;
  drawBoard();
});

canvas.addEventListener('pointermove', (event) => {
  const at = cellAt(event);
  if (JSON.stringify(at) !== JSON.stringify(hover)) {
    hover = at;
    showHover();
  }
  if (stroke && at && tool === 'brush') stroke.changed = paintAt(stroke.into, at.x, at.y) || stroke.changed;
  drawBoard();
});

function endStroke() {
  if (!stroke) return;
  const { before, into, changed: any } = stroke;
  stroke = null;
  level = JSON.parse(before);
  if (any) commit(into);
}
canvas.addEventListener('pointerup', endStroke);
canvas.addEventListener('pointercancel', endStroke);
canvas.addEventListener('pointerleave', () => {
  hover = null;
  showHover();
  drawBoard();
});

function showHover() {
  // A smaller board may have left the pointer's cell behind.
  if (hover && (hover.x >= level.width || hover.y >= level.height)) hover = null;
  if (!hover) {
    $('hover').innerHTML = '&nbsp;';
    return;
  }
  const tile = level.tiles[hover.x + hover.y * level.width];
  const overlay = tile.blockerType && tile.blockerType !== 'None' ? ` under ${tile.blockerType}` : '';
  $('hover').textContent = `x ${hover.x}, y ${hover.y} (tiles[${hover.x + hover.y * level.width}]): ${tile.type}${overlay}`;
}

// ---- Brushes -----------------------------------------------------------------------------------------

const kKeys = { Block1: '1', Block2: '2', Block3: '3', Block4: '4', Block5: '5', Block6: '6', Block7: '7',
  Block8: '8', Block9: '9', Block10: '0', RandomBlock: 'R', Empty: 'E' };

function swatch(parent, layer, name) {
  const button = document.createElement('button');
  button.className = 'swatch';
  button.dataset.layer = layer;
  button.dataset.name = name;
  button.title = (layer === 'overlay' ? 'Overlay: ' : '') + name + (kKeys[name] ? ` (${kKeys[name]})` : '');
  const image = document.createElement('img');
  image.alt = name;
  image.src = spriteUrl('Game/' + name);
  button.append(image);
  if (kKeys[name]) {
    const key = document.createElement('kbd');
    key.textContent = kKeys[name];
    button.append(key);
  }
  button.addEventListener('click', () => choose({ layer, name }));
  parent.append(button);
}

function choose(next) {
  brush = next;
  drawPalette();
}

function drawPalette() {
  for (const button of document.querySelectorAll('.swatch'))
    button.classList.toggle('on', button.dataset.layer === brush.layer && button.dataset.name === brush.name);
  for (const button of document.querySelectorAll('[data-tool]')) button.classList.toggle('on', button.dataset.tool === tool);
}

for (const name of [...kBlocks, ...kBoosters]) swatch($('tiles'), 'tile', name);
for (const name of kOverlays) swatch($('overlays'), 'overlay', name);
for (const button of document.querySelectorAll('[data-tool]'))
  button.addEventListener('click', () => {
    tool = button.dataset.tool;
    drawPalette();
  });

// ---- Fields ------------------------------------------------------------------------------------------

const numberFields = ['id', 'limit', 'penalty', 'score1', 'score2', 'score3'];

function field(name) {
  return document.querySelector(`#fields [data-field="${name}"]`);
}

function drawFields() {
  for (const input of document.querySelectorAll('#fields [data-field]')) {
    const name = input.dataset.field;
    if (input.type === 'checkbox') input.checked = Boolean(level[name]);
    else if (input.tagName === 'INPUT' || input.tagName === 'SELECT') input.value = level[name] ?? '';
  }
  drawGoals();
  drawChecks();
}

function option(select, value, label = value) {
  const o = document.createElement('option');
  o.value = value;
  o.textContent = label;
  select.append(o);
}

for (const name of kBoosters) option(field('awardedBoosterType'), name);

function drawGoals() {
  const list = $('goals');
  list.textContent = '';
  level.goals.forEach((goal, i) => {
    const row = document.createElement('div');
    row.className = 'goal';
    row.dataset.place = `goals[${i}]`;
    const kind = document.createElement('select');
    for (const [name, { label }] of Object.entries(kGoalKinds)) option(kind, name, label);
    kind.value = goalKind(goal);
    kind.addEventListener('change', () => setGoal(i, newGoal(kind.value)));
    row.append(kind);
    const kindName = goalKind(goal);
    if (kindName !== 'ReachScoreGoal') {
      const type = document.createElement('select');
      const key = kindName === 'CollectBlockGoal' ? 'blockType' : 'blockerType';
      const names = key === 'blockType' ? kBlocks.filter((b) => b !== 'RandomBlock' && b !== 'Empty')
        : kOverlays.filter((o) => o !== 'None');
      for (const name of names) option(type, name);
      type.value = goal[key];
      type.addEventListener('change', () => setGoal(i, { ...goal, [key]: type.value }));
      row.append(type);
    }
    const amount = document.createElement('input');
    amount.type = 'number';
    const key = kindName === 'ReachScoreGoal' ? 'score' : 'amount';
    amount.value = goal[key];
    amount.title = key;
    amount.addEventListener('change', () => setGoal(i, { ...goal, [key]: Number(amount.value) }));
    row.append(amount);
    const remove = document.createElement('button');
    remove.type = 'button';
    remove.textContent = '✕';
    remove.title = 'Remove this goal';
    remove.addEventListener('click', () => commit({ ...level, goals: level.goals.filter((_, j) => j !== i) }));
    row.append(remove);
    list.append(row);
  });
}

function setGoal(i, goal) {
  commit({ ...level, goals: level.goals.map((g, j) => (j === i ? goal : g)) });
}

function drawChecks() {
  const colours = $('colours');
  colours.textContent = '';
  kColours.forEach((block, n) => {
    const name = 'ColorBlock' + (n + 1);
    const label = document.createElement('label');
    label.title = name;
    const box = document.createElement('input');
    box.type = 'checkbox';
    box.checked = (level.availableColors || []).includes(name);
    box.addEventListener('change', () => {
      const on = new Set(level.availableColors || []);
      if (box.checked) on.add(name);
      else on.delete(name);
      const ordered = kColours.map((_, k) => 'ColorBlock' + (k + 1)).filter((c) => on.has(c));
      commit({ ...level, availableColors: ordered });
    });
    const image = document.createElement('img');
    image.src = spriteUrl('Game/' + block);
    image.alt = block;
    label.append(box, image);
    colours.append(label);
  });
  const boosters = $('boosters');
  boosters.textContent = '';
  for (const name of kBoosters) {
    const label = document.createElement('label');
    const box = document.createElement('input');
    box.type = 'checkbox';
    box.checked = Boolean((level.availableBoosters || {})[name]);
    box.addEventListener('change', () =>
      commit({ ...level, availableBoosters: { ...level.availableBoosters, [name]: box.checked } }));
    label.append(box, name);
    boosters.append(label);
  }
}

for (const input of document.querySelectorAll('#fields [data-field]')) {
  if (input.tagName !== 'INPUT' && input.tagName !== 'SELECT') continue;
  input.addEventListener('change', () => {
    const name = input.dataset.field;
    if (name === 'width' || name === 'height') {
      const side = Math.round(Number(input.value));
      if (!(side >= 1 && side <= kMaxSide)) {
        say(`${name}: must be from 1 to ${kMaxSide}`);
        input.value = level[name];
        return;
      }
      commit(resized(level, name === 'width' ? side : level.width, name === 'height' ? side : level.height));
      return;
    }
    let value = input.value;
    if (input.type === 'checkbox') value = input.checked;
    else if (numberFields.includes(name)) value = Math.round(Number(value));
    else if (input.type === 'number') value = Number(value);
    commit({ ...level, [name]: value });
  });
}

$('addgoal').addEventListener('click', () => commit({ ...level, goals: [...level.goals, newGoal('ReachScoreGoal')] }));

// ---- Problems ----------------------------------------------------------------------------------------

// The element of the form a problem's place names ("goals[1].amount" the goal's row, "score2" its field).
function placeElement(place) {
  const goal = /^goals\[(\d+)\]/.exec(place);
  if (goal) return document.querySelector(`#goals [data-place="goals[${goal[1]}]"]`);
  if (/^tiles/.test(place)) return canvas;
  const name = /^[A-Za-z0-9]+/.exec(place);
  return name ? field(name[0]) : null;
}

function drawProblems() {
  for (const element of document.querySelectorAll('.bad')) element.classList.remove('bad');
  const list = $('problems');
  list.textContent = '';
  if (problems.length === 0) {
    const ok = document.createElement('div');
    ok.className = 'ok';
    ok.textContent = 'The level passes every check.';
    list.append(ok);
    return;
  }
  for (const p of problems) {
    const target = placeElement(p.place);
    if (target && target !== canvas) target.classList.add('bad');
    const line = document.createElement('button');
    line.className = 'problem';
    line.type = 'button';
    const place = document.createElement('b');
    place.textContent = p.place ? p.place + ': ' : '';
    line.append(place, p.message);
    line.addEventListener('click', () => {
      const m = /^tiles\[(\d+)\]/.exec(p.place);
      if (m) {
        hover = { x: Number(m[1]) % level.width, y: Math.floor(Number(m[1]) / level.width) };
        showHover();
        drawBoard();
      }
      if (target) target.focus();
    });
    list.append(line);
  }
}

const problemLines = () => problems.map((p) => (p.place ? `${p.place}: ${p.message}` : p.message));

// ---- Difficulty --------------------------------------------------------------------------------------

const bots = new Bots();
let live = null;
let settleTimer = 0;

function estimateOptions() {
  return {
    bot: $('bot').value,
    runs: Math.max(1, Math.min(100000, Math.round(Number($('runs').value) || 1000))),
    seed: Math.max(0, Math.round(Number($('seed').value) || 0)),
  };
}

function scheduleEstimate() {
  clearTimeout(settleTimer);
  if (live) live.cancel();
  live = null;
  settleTimer = setTimeout(startEstimate, kSettle);
}

function startEstimate() {
  if (!playable) {
    $('figures').textContent = 'The bots cannot play this level: ' + problemLines()[0];
    return;
  }
  const options = estimateOptions();
  const text = levelText(level);
  const started = performance.now();
  const run = bots.estimate(text, options, (entry) => drawFigures(entry, options.runs, started));
  live = run;
  run.promise.then(
    (entry) => {
      if (live === run) drawFigures(entry, options.runs, started);
    },
    (e) => {
      if (e instanceof Cancelled) return;
      $('figures').textContent = 'The bots cannot play this level: ' + e.message;
    },
  );
}

const percent = (v) => (100 * v).toFixed(1) + '%';

function drawFigures(entry, runs, started) {
  const seconds = ((performance.now() - started) / 1000).toFixed(1);
  const stars = entry.stars.map((n, k) => `${k}★ ${percent(n / entry.plays)}`).join(' · ');
  const left = level.limitType === 'Time' ? 'seconds left' : 'moves left';
  $('figures').innerHTML = '';
  const rows = [
    ['big', `${percent(entry.passRate)} pass`],
    ['bar', entry.passRate],
    ['', `95% interval ${percent(entry.passRateLow)} – ${percent(entry.passRateHigh)}`],
    ['', `stars ${stars}`],
    ['', `score p10 ${entry.scoreP10} · p50 ${entry.scoreP50} · p90 ${entry.scoreP90}`],
    ['', `${left} p50 ${entry.movesLeftP50} · p90 ${entry.movesLeftP90}`],
    ['plays', `${entry.plays} of ${runs} plays in ${seconds} s, ${bots.count} worker${bots.count > 1 ? 's' : ''}`],
  ];
  for (const [kind, value] of rows) {
    const div = document.createElement('div');
    if (kind === 'bar') {
      div.className = 'bar';
      const fill = document.createElement('div');
      fill.style.width = percent(value);
      div.append(fill);
    } else {
      div.className = kind;
      div.textContent = value;
    }
    $('figures').append(div);
  }
}

for (const id of ['bot', 'runs', 'seed']) $(id).addEventListener('change', scheduleEstimate);

// ---- Tuning ------------------------------------------------------------------------------------------

function busy(on) {
  for (const id of ['suggest', 'findlimit']) $(id).disabled = on;
}

$('suggest').addEventListener('click', async () => {
  const { runs, seed } = estimateOptions();
  const text = levelText(level);
  busy(true);
  $('tuning').textContent = `Playing ${runs} greedy and ${Math.min(runs, kSearchPlays)} search plays…`;
  try {
    const greedy = await bots.estimate(text, { bot: 'greedy', runs, seed }).promise;
    const search = await bots.estimate(text, { bot: 'search', runs: Math.min(runs, kSearchPlays), seed }).promise;
    const stars = suggestStars(level, greedy, search);
    commit({ ...level, ...stars });
    $('tuning').textContent = `Star scores set to ${stars.score1} / ${stars.score2} / ${stars.score3}.`;
  } catch (e) {
    $('tuning').textContent = 'No star scores: ' + e.message;
  } finally {
    busy(false);
  }
});

$('findlimit').addEventListener('click', async () => {
  const { bot, runs, seed } = estimateOptions();
  const target = Number($('target').value);
  if (!(target > 0 && target < 1)) {
    $('tuning').textContent = 'The target pass rate must be between 0 and 1.';
    return;
  }
  const plays = Math.min(runs, kTuningPlays);
  const base = level;
  const lines = [];
  busy(true);
  try {
    const found = await findLimit(base.limit, target, async (limit) => {
      const entry = await bots.estimate(levelText({ ...base, limit }), { bot, runs: plays, seed }).promise;
      lines.push(`limit ${limit}: ${percent(entry.passRate)}`);
      $('tuning').textContent = lines.join('\n');
      return entry.passRate;
    });
    if (found === null) lines.push(`No limit up to 1000 reaches ${percent(target)}.`);
    else {
      lines.push(`The limit ${found} is the least that reaches ${percent(target)} (${plays} ${bot} plays each).`);
      if (found !== level.limit) commit({ ...level, limit: found });
    }
  } catch (e) {
    lines.push('The limit was not found: ' + e.message);
  } finally {
    $('tuning').textContent = lines.join('\n');
    busy(false);
  }
});

// ---- Play --------------------------------------------------------------------------------------------

function play() {
  if (!playable) return;
  localStorage.setItem(kPlayKey, levelText(level));
  const frame = document.createElement('iframe');
  frame.title = 'The level in the game';
  frame.src = 'index.html?studio';
  $('playframe').replaceChildren(frame);
  $('playname').textContent = `Level ${level.id}, ${level.width} x ${level.height}`;
  $('playing').hidden = false;
  frame.focus();
}

function back() {
  $('playframe').replaceChildren();
  $('playing').hidden = true;
  canvas.focus();
}

$('play').addEventListener('click', play);
$('back').addEventListener('click', back);

// ---- Files -------------------------------------------------------------------------------------------

function saveFile() {
  const url = URL.createObjectURL(new Blob([levelText(level)], { type: 'application/json' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = `${level.id}.json`;
  link.click();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

async function openFile(file) {
  if (file.size > 4 * 1024 * 1024) {
    say(`${file.name}: is larger than 4 MB, too large for a level`);
    return;
  }
  open(await file.text(), file.name);
}

$('open').addEventListener('click', () => $('file').click());
$('file').addEventListener('change', () => {
  const [file] = $('file').files;
  if (file) openFile(file);
  $('file').value = '';
});
$('save').addEventListener('click', saveFile);
$('new').addEventListener('click', () => commit(newLevel()));
$('undo').addEventListener('click', undo);
$('redo').addEventListener('click', redo);

document.addEventListener('dragover', (event) => {
  event.preventDefault();
  document.body.classList.add('dropping');
});
document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
document.addEventListener('drop', (event) => {
  event.preventDefault();
  document.body.classList.remove('dropping');
  const [file] = event.dataTransfer.files;
  if (file) openFile(file);
});

let shipped = [];
$('shipped').addEventListener('change', () => {
  const n = Number($('shipped').value);
  $('shipped').value = '';
  if (n) open(shipped[n - 1], `Levels/${n}.json`);
});

// ---- Keys --------------------------------------------------------------------------------------------

const keyBrush = Object.fromEntries(Object.entries(kKeys).map(([name, key]) => [key.toLowerCase(), name]));

document.addEventListener('keydown', (event) => {
  if (!$('playing').hidden) return;
  const mod = event.ctrlKey || event.metaKey;
  if (mod && event.key.toLowerCase() === 'z') {
    event.preventDefault();
    if (event.shiftKey) redo();
    else undo();
    return;
  }
  if (mod && event.key.toLowerCase() === 'y') {
    event.preventDefault();
    redo();
    return;
  }
  if (mod && event.key.toLowerCase() === 's') {
    event.preventDefault();
    saveFile();
    return;
  }
  if (mod || event.altKey || /^(INPUT|SELECT|TEXTAREA)$/.test(event.target.tagName)) return;
  const key = event.key.toLowerCase();
  if (keyBrush[key]) choose({ layer: 'tile', name: keyBrush[key] });
  else if (key === 'b' || key === 'f') {
    tool = key === 'b' ? 'brush' : 'fill';
    drawPalette();
  } else if (key === 'o') {
    $('dim').checked = !$('dim').checked;
    drawBoard();
  } else if (key === 'p') play();
});

$('dim').addEventListener('change', drawBoard);

// ---- The page ----------------------------------------------------------------------------------------

function drawAll() {
  layoutBoard();
  showHover();
  drawBoard();
  drawFields();
  drawProblems();
  $('play').disabled = !playable;
  $('play').title = playable ? 'Play the level in the game (P)' : 'The game cannot load the level: ' + problemLines()[0];
  $('undo').disabled = undoStack.length === 0;
  $('redo').disabled = redoStack.length === 0;
}

new ResizeObserver(() => {
  layoutBoard();
  drawBoard();
}).observe($('boardwrap'));

// The tile a hook's set() names: a block or booster name keeps the cell's overlay, an overlay name its
// tile; a tile object is taken as it is.
function tileFor(current, tile) {
  if (typeof tile === 'object' && tile) return tile;
  if (kOverlays.includes(tile)) return { ...current, blockerType: tile };
  if (kBlocks.includes(tile) || kBoosters.includes(tile)) return tileOf(tile, current.blockerType || 'None');
  throw new Error(`unknown tile ${JSON.stringify(tile)}`);
}

const ready = core.ready.then(() => {
  shipped = core.shippedLevels();
  shipped.forEach((text, i) => {
    const { width, height } = JSON.parse(text);
    option($('shipped'), String(i + 1), `Level ${i + 1} (${width} x ${height})`);
  });
  const kept = localStorage.getItem(kWorkKey);
  if (kept) {
    let why;
    try {
      const value = JSON.parse(kept);
      why = editable(value);
      if (!why) level = value;
    } catch (e) {
      why = e.message;
    }
    if (why) {
      // Set aside rather than overwritten by the new level's first save.
      localStorage.setItem(kWorkKey + '-unreadable', kept);
      say(`The work kept in the browser could not be read (${why}); it is kept as ${kWorkKey}-unreadable and a new level is open.`);
    }
  }
  drawPalette();
  changed();
});
ready.catch((e) => say('The studio could not start: ' + e.message + '. Reload the page to try again.'));

window.studio = {
  ready,
  load(json) {
    const text = typeof json === 'string' ? json : JSON.stringify(json);
    if (!open(text, 'the loaded level')) throw new Error(notice.textContent);
  },
  problems: problemLines,
  estimate: (options = {}) => bots.estimate(levelText(level), { ...estimateOptions(), ...options }).promise,
  save: () => levelText(level),
  set(x, y, tile) {
    if (!(x >= 0 && y >= 0 && x < level.width && y < level.height)) throw new Error(`no cell (${x}, ${y})`);
    const i = x + y * level.width;
    const tiles = level.tiles.slice();
    tiles[i] = tileFor(tiles[i], tile);
    commit({ ...level, tiles });
  },
};

if ('serviceWorker' in navigator) {
  navigator.serviceWorker
    .register('sw.js')
    .then(() => navigator.serviceWorker.ready)
    .then((registration) => registration.active && registration.active.postMessage('keep-studio'))
    .catch((e) => console.warn('The studio works offline only once the page can keep its files: ' + e.message));
}
