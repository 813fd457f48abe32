// The page side of Brixel in the browser: lays out the canvas, starts the game's module (brixel.js), draws
// the frames it presents on a Canvas 2D context, plays its sounds with Web Audio, and feeds it pointer,
// size, key, wheel and visibility changes. window.brixel is the hook the page tests and the budget script
// use: its state() holds the pressable controls and the banner in canvas pixels, and run() takes every
// script line, key and wheel too.
'use strict';

(function () {
  const query = new URLSearchParams(location.search);
  const stage = document.getElementById('stage');
  const canvas = document.getElementById('game');
  const notice = document.getElementById('notice');
  const loading = document.getElementById('loading');
  const loadingBar = document.getElementById('loading-bar');
  const screenCtx = canvas.getContext('2d', { alpha: false });
  // Where the drawing goes: the screen's canvas, or the static layer's while it is drawn.
  let ctx = screenCtx;

  // The game is laid out for portrait phones; on a wider window it keeps this shape, centred.
  const kFontFamily = '"DejaVu Sans", Verdana, sans-serif';
  const kRecordFloats = 20;

  // ---- Layout ---------------------------------------------------------------------------------------

  let cssWidth = 0;
  let cssHeight = 0;
  let dpr = 1;
  // The game hands over only frames that changed, so a frame the canvas lost (a new backing size) or
  // drew without a picture that has loaded since is asked for again.
  let redrawWanted = false;

  // Past two device pixels to a CSS pixel the eye cannot tell the finer picture at a phone's distance, but
  // every frame costs the square of the ratio to draw and to hand to the compositor: a phone of ratio 3
  // gets a backing store of ratio 2, shown scaled.
  const kMaxPixelRatio = 2;

  // Sizes the canvas to the whole stage (the screen less its safe areas), portrait or landscape: the game
  // lays its screens out for any shape. Its backing store gets the device's pixels, up to kMaxPixelRatio.
  // Returns whether the CSS size changed.
  function layout() {
    const w = Math.max(1, Math.floor(stage.clientWidth));
    const h = Math.max(1, Math.floor(stage.clientHeight));
    const ratio = Math.min(kMaxPixelRatio, window.devicePixelRatio || 1);
    const changed = w !== cssWidth || h !== cssHeight;
    if (changed) {
      canvas.style.width = w + 'px';
      canvas.style.height = h + 'px';
      cssWidth = w;
      cssHeight = h;
    }
    if (changed || ratio !== dpr) {
      dpr = ratio;
      canvas.width = Math.round(w * dpr);
      canvas.height = Math.round(h * dpr);
      redrawWanted = true;
    }
    return changed;
  }
  layout();

  // ---- Strings of a frame ---------------------------------------------------------------------------

  const utf8 = new TextDecoder('utf-8');
  // Frames mostly repeat the previous frame's strings, so their decoded texts are kept while the bytes
  // stay the same.
  let lastStrings = new Uint8Array(0);
  let decoded = new Map();

  function beginStrings(u8, at, length) {
    const block = u8.subarray(at, at + length);
    let same = block.length === lastStrings.length;
    for (let i = 0; same && i < block.length; i++) same = block[i] === lastStrings[i];
    if (!same) {
      lastStrings = block.slice();
      decoded = new Map();
    }
  }

  function stringAt(offset) {
    let s = decoded.get(offset);
    if (s !== undefined) return s;
    let end = lastStrings.indexOf(0, offset);
    if (end < 0) end = lastStrings.length;
    s = utf8.decode(lastStrings.subarray(offset, end));
    decoded.set(offset, s);
    return s;
  }

  // ---- Colours ---------------------------------------------------------------------------------------

  const toByte = (v) => Math.round(Math.min(1, Math.max(0, v)) * 255);
  const cssColours = new Map();
  function cssColour(r, g, b, a) {
    const key = ((toByte(r) * 256 + toByte(g)) * 256 + toByte(b)) * 256 + toByte(a);
    let s = cssColours.get(key);
    if (s === undefined) {
      s = `rgba(${toByte(r)},${toByte(g)},${toByte(b)},${toByte(a) / 255})`;
      if (cssColours.size > 4096) cssColours.clear();
      cssColours.set(key, s);
    }
    return s;
  }

  // ---- Sprites ---------------------------------------------------------------------------------------

  // name -> {image, ready, failed}; images are made from the SVG files in the game's file system, with
  // preserveAspectRatio="none" so a sprite stretched on screen is drawn stretched, as on the desktop.
  const sprites = new Map();
  const warnedSprites = new Set();

  function stretchableSvg(text) {
    const open = text.search(/<svg[\s>]/);
    if (open < 0) return text;
    const close = text.indexOf('>', open);
    let head = text.slice(open, close);
    head = head.replace(/\spreserveAspectRatio\s*=\s*("[^"]*"|'[^']*')/, '');
    let extra = ' preserveAspectRatio="none"';
    if (!/\sviewBox\s*=/.test(head)) {
      const w = /\swidth\s*=\s*["']([\d.]+)/.exec(head);
      const h = /\sheight\s*=\s*["']([\d.]+)/.exec(head);
      if (w && h) extra += ` viewBox="0 0 ${w[1]} ${h[1]}"`;
    }
    return text.slice(0, open + 4) + extra + head.slice(4) + text.slice(close);
  }

  function loadSprite(name) {
    let sprite = sprites.get(name);
    if (sprite) return sprite;
    sprite = { image: new Image(), ready: false, failed: false, rasters: new Map(), slots: [], nextSlots: [], frame: -1 };
    sprites.set(name, sprite);
    let text;
    try {
      text = Module.FS.readFile('/assets/' + name + '.svg', { encoding: 'utf8' });
    } catch (e) {
      sprite.failed = true;
      warnSprite(name, 'its file is not in the bundle');
      return sprite;
    }
    const url = URL.createObjectURL(new Blob([stretchableSvg(text)], { type: 'image/svg+xml' }));
    // The game draws only frames that changed: one that lacked this picture is drawn again.
    const settled = () => {
      URL.revokeObjectURL(url);
      if (frameMissing > 0) {
        redrawWanted = true;
        wake();
      }
    };
    sprite.loaded = new Promise((resolve) => {
      sprite.image.onload = () => {
        sprite.ready = true;
        settled();
        resolve();
      };
      sprite.image.onerror = () => {
        sprite.failed = true;
        warnSprite(name, 'its SVG could not be read');
        settled();
        resolve();
      };
    });
    sprite.image.src = url;
    return sprite;
  }

  function warnSprite(name, why) {
    if (warnedSprites.has(name)) return;
    warnedSprites.add(name);
    console.warn(`Sprite "${name}" is not drawn: ${why}`);
  }

  // Every sprite of the bundle, decoded one at a time while the page is idle once the home screen shows,
  // so that later screens rarely wait for a picture. (An SVG image costs a few milliseconds to load, too
  // long to load them all before the first frame.)
  let idleLoading = false;
  function loadSpritesWhenIdle() {
    if (idleLoading) return;
    idleLoading = true;
    const names = [];
    const walk = (dir, name) => {
      for (const entry of Module.FS.readdir(dir)) {
        if (entry === '.' || entry === '..') continue;
        const file = dir + '/' + entry;
        if (Module.FS.isDir(Module.FS.stat(file).mode)) walk(file, name + '/' + entry);
        else if (entry.endsWith('.svg')) names.push(name + '/' + entry.slice(0, -4));
      }
    };
    try {
      walk('/assets/Sprites', 'Sprites');
    } catch (e) {
      console.warn('The sprites folder is not in the bundle');
      return;
    }
    const idle = window.requestIdleCallback || ((fn) => setTimeout(fn, 50));
    const next = () => {
      while (names.length && sprites.has(names[names.length - 1])) names.pop();
      if (!names.length) return;
      const sprite = loadSprite(names.pop());
      (sprite.loaded || Promise.resolve()).then(() => idle(next, { timeout: 1000 }));
    };
    idle(next, { timeout: 1000 });
  }

  // Rasterised sprites. Drawing an SVG image every frame re-renders it, so each sprite keeps a canvas
  // per pixel size and tint (sprite.rasters, by a number made of both); `recent` orders them all by
  // use, least recent first, for the memory limit (32 MB at 4 bytes a pixel) and for letting go of
  // what the screen has not drawn for a while (another screen's pictures, sizes of a finished tween).
  const recent = new Map(); // canvas -> {sprite, key, frame}: the frame that last drew it
  const kMaxRasterPixels = 8000000;
  const kMaxRasterSide = 4096;
  const kUnusedFrames = 120;
  let rasterPixels = 0;
  let frameNumber = 0;

  function evictRaster(canvas, use) {
    recent.delete(canvas);
    use.sprite.rasters.delete(use.key);
    rasterPixels -= canvas.width * canvas.height;
  }

  // Small pictures come in many sizes (particles, each of its own) and would each cost a rasterisation
  // that dwarfs its drawing: below kSmallSide device pixels a side is rasterised at the next multiple of
  // kSmallStep and drawn scaled down, which the eye cannot tell at that size.
  const kSmallSide = 64;
  const kSmallStep = 8;
  function rasterSide(cssSize) {
    const side = Math.min(kMaxRasterSide, Math.max(1, Math.round(cssSize * dpr)));
    return side < kSmallSide ? Math.ceil(side / kSmallStep) * kSmallStep : side;
  }
  const tintOf = (f32, b) => (toByte(f32[b + 5]) << 16) | (toByte(f32[b + 6]) << 8) | toByte(f32[b + 7]);
  const rasterKey = (pw, ph, tint) => (pw * 8192 + ph) * 16777216 + tint;

  // Every picture a frame names is in use, drawn this time or not (the static layer and the parts of the
  // screen that did not change keep showing it).
  function markSeen(frame, sx, sy) {
    for (let i = 0; i < frame.texts.length; i++) {
      const b = i * kRecordFloats;
      if (frame.records[b] !== 1) continue;
      const sprite = sprites.get(frame.texts[i]);
      const key = rasterKey(rasterSide(frame.records[b + 3] * sx), rasterSide(frame.records[b + 4] * sy), tintOf(frame.records, b));
      const entry = sprite && sprite.rasters.get(key);
      if (entry) recent.get(entry).frame = frameNumber;
    }
  }

  function evictUnused() {
    for (const [canvas, use] of recent) if (use.frame < frameNumber - kUnusedFrames) evictRaster(canvas, use);
  }

  // While a sprite's size changes from frame to frame (a scale tween), the picture it was last drawn
  // with is drawn scaled rather than a new one rasterised every frame; once its size holds for a frame,
  // it is rasterised crisp. Each draw of a sprite in a frame is told apart by its place among that
  // sprite's draws (sprite.slots, from the previous frame).
  function raster(sprite, pw, ph, tint) {
    if (sprite.frame !== frameNumber) {
      sprite.slots = sprite.frame === frameNumber - 1 ? sprite.nextSlots : [];
      sprite.nextSlots = [];
      sprite.frame = frameNumber;
    }
    const ordinal = sprite.nextSlots.length;
    const slot = sprite.slots[ordinal];
    const key = rasterKey(pw, ph, tint);
    let entry = sprite.rasters.get(key);
    if (entry) {
      const use = recent.get(entry);
      use.frame = frameNumber;
      recent.delete(entry);
      recent.set(entry, use);
    } else if (slot && slot.key !== key && slot.tint === tint && pw / slot.image.width > 0.5 && pw / slot.image.width < 2) {
      sprite.nextSlots.push({ image: slot.image, key, tint });
      return slot.image;
    } else {
      entry = rasterise(sprite, pw, ph, tint);
      sprite.rasters.set(key, entry);
      recent.set(entry, { sprite, key, frame: frameNumber });
      rasterPixels += pw * ph;
      for (const [old, use] of recent) {
        if (rasterPixels <= kMaxRasterPixels) break;
        evictRaster(old, use);
      }
    }
    sprite.nextSlots.push({ image: entry, key, tint });
    return entry;
  }

  function rasterise(sprite, pw, ph, tint) {
    const tr = tint >> 16;
    const tg = (tint >> 8) & 255;
    const tb = tint & 255;
    const entry = document.createElement('canvas');
    entry.width = pw;
    entry.height = ph;
    const c = entry.getContext('2d', { willReadFrequently: tr !== 255 || tg !== 255 || tb !== 255 });
    c.drawImage(sprite.image, 0, 0, pw, ph);
    if (tr !== 255 || tg !== 255 || tb !== 255) {
      // A colour modulation like SDL's: every channel multiplied, alpha kept.
      const pixels = c.getImageData(0, 0, pw, ph);
      const d = pixels.data;
      for (let i = 0; i < d.length; i += 4) {
        d[i] = (d[i] * tr + 127) / 255;
        d[i + 1] = (d[i + 1] * tg + 127) / 255;
        d[i + 2] = (d[i + 2] * tb + 127) / 255;
      }
      c.putImageData(pixels, 0, 0);
    }
    return entry;
  }

  // ---- Texts -----------------------------------------------------------------------------------------

  const fontMetrics = new Map();
  function metrics(font) {
    let m = fontMetrics.get(font);
    if (!m) {
      ctx.font = font;
      const t = ctx.measureText('Hg');
      const ascent = t.fontBoundingBoxAscent;
      const descent = t.fontBoundingBoxDescent;
      m = { ascent, lineSkip: Math.ceil(ascent + descent) };
      fontMetrics.set(font, m);
    }
    return m;
  }

  // Lines of a text broken between words to fit the width (a longer word keeps a line of its own), as
  // the desktop renderer breaks them.
  const wrapped = new Map();
  function lines(font, text, width) {
    const key = font + '|' + width + '|' + text;
    let out = wrapped.get(key);
    if (out) return out;
    ctx.font = font;
    out = [];
    for (const paragraph of text.split('\n')) {
      if (ctx.measureText(paragraph).width <= width) {
        out.push({ text: paragraph, width: ctx.measureText(paragraph).width });
        continue;
      }
      let line = '';
      for (const word of paragraph.split(' ')) {
        if (!word) continue;
        if (!line) line = word;
        else if (ctx.measureText(line + ' ' + word).width <= width) line += ' ' + word;
        else {
          out.push({ text: line, width: ctx.measureText(line).width });
          line = word;
        }
      }
      out.push({ text: line, width: ctx.measureText(line).width });
    }
    if (wrapped.size > 2048) wrapped.clear();
    wrapped.set(key, out);
    return out;
  }

  // ---- Drawing a frame -------------------------------------------------------------------------------

  const snap = (v) => Math.round(v * dpr) / dpr;

  // Sprites of the last frame not drawn because their pictures were still loading.
  let frameMissing = 0;

  // Whether a frame is on the canvas: till then the page's sky and the loading bar show.
  let shown = false;
  let heapBytes = 0;

  // The static layer. The leading commands of a frame that the frame before had too (the background, the
  // board's frame, a screen under a popup) are drawn once into a canvas of their own; while later frames
  // start with the same commands, they copy that canvas and draw only the rest. Commands are compared by
  // their numbers and their texts (a text's offset may move between frames).
  const kMinLayerCommands = 4;
  const layer = { canvas: document.createElement('canvas'), frame: null };
  let lastFrame = null;

  function recordFrame(f32, first, count, clear, width, height) {
    const records = f32.slice(first, first + count * kRecordFloats);
    const texts = new Array(count);
    for (let i = 0; i < count; i++) texts[i] = records[i * kRecordFloats] === 0 ? '' : stringAt(records[i * kRecordFloats + 9]);
    const bits = new Int32Array(records.buffer, records.byteOffset, records.length);
    return { records, bits, texts, key: `${clear.join(',')}|${width}x${height}|${canvas.width}x${canvas.height}` };
  }

  // Whether command i of frame p is command j of frame q.
  function sameCommand(p, i, q, j = i) {
    if (p.texts[i] !== q.texts[j]) return false;
    const a = i * kRecordFloats;
    const b = j * kRecordFloats;
    for (let k = 0; k < kRecordFloats; k++) if (k !== 9 && p.records[a + k] !== q.records[b + k]) return false;
    return true;
  }

  // A number for command i of a recorded frame, the same for the same command (its text aside).
  function commandHash(frame, i) {
    const b = i * kRecordFloats;
    let h = 2166136261;
    for (let k = 0; k < kRecordFloats; k++) if (k !== 9) h = Math.imul(h ^ frame.bits[b + k], 16777619);
    return h;
  }

  // How many leading commands of this frame are those of the recorded frame, up to `most`.
  function samePrefix(frame, now, most) {
    if (!frame || frame.key !== now.key) return 0;
    const n = Math.min(most, frame.texts.length, now.texts.length);
    for (let i = 0; i < n; i++) if (!sameCommand(frame, i, now)) return i;
    return n;
  }

  const wholeScreen = () => ({ x0: 0, y0: 0, x1: cssWidth, y1: cssHeight });

  // What command i of a recorded frame may cover on screen, in CSS pixels, or null for nothing: a
  // sprite's circle of turn, a text's block of lines (a little wider for the glyphs' overhang).
  function commandBox(frame, i, sx, sy) {
    const records = frame.records;
    const b = i * kRecordFloats;
    const x = records[b + 1] * sx;
    const y = records[b + 2] * sy;
    const w = records[b + 3] * sx;
    const h = records[b + 4] * sy;
    if (!(w > 0) || !(h > 0)) return null;
    const kind = records[b];
    if (kind === 1) {
      const reach = Math.hypot(w, h) / 2;
      return { x0: x + w / 2 - reach, y0: y + h / 2 - reach, x1: x + w / 2 + reach, y1: y + h / 2 + reach };
    }
    if (kind === 2) {
      if (!frame.texts[i]) return null;
      const t = textLayout(frame.texts[i], records, b, x, y, w, h, records[b + 12], sy);
      const pad = t.size / 4;
      return { x0: t.blockX - pad, y0: Math.min(y, t.top) - pad, x1: t.blockX + t.blockW + pad, y1: Math.max(y + h, t.top + t.blockH) + pad };
    }
    return { x0: x, y0: y, x1: x + w, y1: y + h };
  }

  const union = (a, b) => ({ x0: Math.min(a.x0, b.x0), y0: Math.min(a.y0, b.y0), x1: Math.max(a.x1, b.x1), y1: Math.max(a.y1, b.y1) });
  const boxArea = (a) => (a.x1 - a.x0) * (a.y1 - a.y0);
  // Boxes this close together are drawn as one.
  const kBoxGap = 8;
  const near = (a, b) => a.x0 - kBoxGap <= b.x1 && b.x0 - kBoxGap <= a.x1 && a.y0 - kBoxGap <= b.y1 && b.y0 - kBoxGap <= a.y1;
  const kMostBoxes = 6;

  // Adds a box to a few apart: merged with every one it comes near, or, when there are enough, with the
  // one that grows least by it.
  function addBox(boxes, box) {
    if (!box) return;
    let merged = box;
    for (let grew = true; grew; ) {
      grew = false;
      for (let i = boxes.length - 1; i >= 0; i--) {
        if (!near(boxes[i], merged)) continue;
        merged = union(boxes[i], merged);
        boxes.splice(i, 1);
        grew = true;
      }
    }
    if (boxes.length >= kMostBoxes) {
      let best = 0;
      for (let i = 1; i < boxes.length; i++)
        if (boxArea(union(boxes[i], merged)) - boxArea(boxes[i]) < boxArea(union(boxes[best], merged)) - boxArea(boxes[best])) best = i;
      merged = union(boxes[best], merged);
      boxes.splice(best, 1);
    }
    boxes.push(merged);
  }

  // The commands the two frames share in the same order, as a mark per command of each: the most pairs of
  // same commands that keep their order in both frames (a particle that comes or goes moves the places of
  // all the commands after it, which still draw the same).
  function keptCommands(before, now) {
    const n = now.texts.length;
    const m = before.texts.length;
    const places = new Map(); // hash -> the places in `before` of the commands with it, in order
    for (let j = 0; j < m; j++) {
      const h = commandHash(before, j);
      const list = places.get(h);
      if (list) list.push(j);
      else places.set(h, [j]);
    }
    // Each command of this frame paired with the first free same one of the frame before.
    const pairs = [];
    for (let i = 0; i < n; i++) {
      const list = places.get(commandHash(now, i));
      if (!list) continue;
      const at = list.findIndex((j) => j >= 0 && sameCommand(before, j, now, i));
      if (at < 0) continue;
      pairs.push([i, list[at]]);
      list[at] = -1;
    }
    // The longest sequence of those pairs whose places in the frame before rise too (patience sorting).
    const tails = [];
    const back = new Int32Array(pairs.length);
    for (let k = 0; k < pairs.length; k++) {
      const j = pairs[k][1];
      let lo = 0;
      let hi = tails.length;
      while (lo < hi) {
        const mid = (lo + hi) >> 1;
        if (pairs[tails[mid]][1] < j) lo = mid + 1;
        else hi = mid;
      }
      back[k] = lo > 0 ? tails[lo - 1] : -1;
      tails[lo] = k;
    }
    const keptNow = new Uint8Array(n);
    const keptBefore = new Uint8Array(m);
    for (let k = tails.length ? tails[tails.length - 1] : -1; k >= 0; k = back[k]) {
      keptNow[pairs[k][0]] = 1;
      keptBefore[pairs[k][1]] = 1;
    }
    return { keptNow, keptBefore };
  }

  // The boxes of the screen where this frame differs from the one on the canvas: every command that is
  // not kept from the frame before, where it was and where it is (outside them the kept commands draw
  // the same picture); null when the frames cannot be compared (then all of it is drawn).
  function changedBoxes(before, now, sx, sy) {
    if (!before || before.key !== now.key) return null;
    const { keptNow, keptBefore } = keptCommands(before, now);
    const boxes = [];
    for (let j = 0; j < keptBefore.length; j++) if (!keptBefore[j]) addBox(boxes, commandBox(before, j, sx, sy));
    for (let i = 0; i < keptNow.length; i++) if (!keptNow[i]) addBox(boxes, commandBox(now, i, sx, sy));
    return boxes;
  }

  // Where the last frame drew scaled pictures: the next frame, or the same one drawn again, draws there.
  let scaledBoxes = [];

  // Below this share of the screen the changed boxes are drawn alone; above it, drawing all costs no more.
  const kMostChangedShare = 0.6;

  function present(f32, first, count, u8, stringsAt, stringsLength, clear, width, height) {
    presented = true;
    // A frame drawn again (the canvas lost it) or one after a frame that lacked pictures is drawn whole.
    const whole = redrawWanted || frameMissing > 0;
    redrawWanted = false;
    heapBytes = f32.buffer.byteLength;
    frameMissing = 0;
    frameNumber++;
    beginStrings(u8, stringsAt, stringsLength);
    // Till the first frame has all its pictures the sky and the loading bar stay: a first frame drawn
    // without them would show a moment of gaps and cost as much as a whole one.
    // (Each picture's load asks for the frame again.)
    if (!shown && (frameMissing = picturesMissing(f32, first, count)) > 0) return;
    const sx = width > 0 ? cssWidth / width : 1;
    const sy = height > 0 ? cssHeight / height : 1;
    const now = recordFrame(f32, first, count, clear, width, height);
    const fill = cssColour(clear[0], clear[1], clear[2], 1);

    let boxes = whole ? null : changedBoxes(lastFrame, now, sx, sy);
    if (boxes) for (const box of scaledBoxes) addBox(boxes, box);
    scaledBoxes = [];
    let start = 0;
    const layerCount = layer.frame ? layer.frame.texts.length : 0;
    if (layerCount > 0 && samePrefix(layer.frame, now, layerCount) === layerCount) {
      start = layerCount;
    } else {
      layer.frame = null;
      const stable = samePrefix(lastFrame, now, count);
      if (stable >= kMinLayerCommands) {
        if (layer.canvas.width !== canvas.width || layer.canvas.height !== canvas.height) {
          layer.canvas.width = canvas.width;
          layer.canvas.height = canvas.height;
        }
        ctx = layer.canvas.getContext('2d', { alpha: false });
        clearWith(fill);
        drawCommands(f32, first, 0, stable, sx, sy);
        ctx = screenCtx;
        // A layer that lacks a picture still loading, or shows one scaled, is not kept.
        if (frameMissing === 0 && scaledBoxes.length === 0) layer.frame = { records: now.records.subarray(0, stable * kRecordFloats), texts: now.texts.slice(0, stable), key: now.key };
        start = stable;
        // The screen's part outside the changed boxes would be a copy of what it shows already.
        boxes = null;
      }
    }
    lastFrame = now;
    // The changed boxes in device pixels, rounded out and on the canvas; the rest already shows this frame.
    let parts = null;
    if (boxes) {
      parts = [];
      let pixels = 0;
      for (const box of boxes) {
        const x0 = Math.max(0, Math.floor(box.x0 * dpr) - 1);
        const y0 = Math.max(0, Math.floor(box.y0 * dpr) - 1);
        const x1 = Math.min(canvas.width, Math.ceil(box.x1 * dpr) + 1);
        const y1 = Math.min(canvas.height, Math.ceil(box.y1 * dpr) + 1);
        if (x1 <= x0 || y1 <= y0) continue;
        parts.push({ x0, y0, x1, y1 });
        pixels += (x1 - x0) * (y1 - y0);
      }
      if (pixels >= kMostChangedShare * canvas.width * canvas.height) parts = null;
    }
    if (parts && parts.length) {
      // Each part under a clip of its own rectangle: a clip of several is a path, whose edges the canvas
      // smooths, which leaves pixels along them a shade off those of the frame drawn whole.
      for (const p of parts) {
        const w = p.x1 - p.x0;
        const h = p.y1 - p.y0;
        ctx.save();
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        ctx.beginPath();
        ctx.rect(p.x0, p.y0, w, h);
        ctx.clip();
        ctx.globalAlpha = 1;
        ctx.fillStyle = fill;
        if (start > 0) ctx.drawImage(layer.canvas, p.x0, p.y0, w, h, p.x0, p.y0, w, h);
        else ctx.fillRect(p.x0, p.y0, w, h);
        drawCommands(f32, first, start, count, sx, sy, { x0: p.x0 / dpr, y0: p.y0 / dpr, x1: p.x1 / dpr, y1: p.y1 / dpr });
        ctx.restore();
      }
    } else if (!parts) {
      if (start > 0) {
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        ctx.globalAlpha = 1;
        ctx.drawImage(layer.canvas, 0, 0);
      } else {
        clearWith(fill);
      }
      drawCommands(f32, first, start, count, sx, sy);
    }
    // No part at all: nothing that shows has changed (a text moved within the frame's strings, say).
    markSeen(now, sx, sy);
    if (frameNumber % 60 === 0) evictUnused();
    if (!shown) {
      shown = true;
      document.body.classList.add('playing');
      // The sounds are made once the game shows: they are not heard before the player's first tap, and
      // their making would slow the start.
      startSynth();
    }
    if (homeShown === false && frameMissing === 0) homeComplete();
  }

  // How many pictures the frame's sprites name that are still loading; those not asked for yet are.
  function picturesMissing(f32, first, count) {
    let missing = 0;
    for (let i = 0; i < count; i++) {
      const b = first + i * kRecordFloats;
      if (f32[b] !== 1) continue;
      const name = stringAt(f32[b + 9]);
      const sprite = sprites.get(name) || loadSprite(name);
      if (!sprite.ready && !sprite.failed) missing++;
    }
    return missing;
  }

  function clearWith(fill) {
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.fillStyle = fill;
    ctx.fillRect(0, 0, canvas.width, canvas.height);
  }

  // Draws commands [from, to) of the frame on ctx; sprites wholly outside `area` (CSS pixels) are skipped.
  function drawCommands(f32, first, from, to, sx, sy, area = wholeScreen()) {
    let clipOn = false;
    let clipKey = '';
    let visX0 = area.x0;
    let visY0 = area.y0;
    let visX1 = area.x1;
    let visY1 = area.y1;

    for (let i = from; i < to; i++) {
      const b = first + i * kRecordFloats;
      const kind = f32[b];
      const x = f32[b + 1] * sx;
      const y = f32[b + 2] * sy;
      const w = f32[b + 3] * sx;
      const h = f32[b + 4] * sy;
      if (!(w > 0) || !(h > 0)) continue;
      const flags = f32[b + 12];

      if (flags & 8) {
        const cx0 = snap(f32[b + 16] * sx);
        const cy0 = snap(f32[b + 17] * sy);
        const cx1 = snap((f32[b + 16] + f32[b + 18]) * sx);
        const cy1 = snap((f32[b + 17] + f32[b + 19]) * sy);
        if (cx1 <= cx0 || cy1 <= cy0) continue;
        const key = cx0 + ',' + cy0 + ',' + cx1 + ',' + cy1;
        if (!clipOn || key !== clipKey) {
          if (clipOn) ctx.restore();
          ctx.save();
          ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
          ctx.beginPath();
          ctx.rect(cx0, cy0, cx1 - cx0, cy1 - cy0);
          ctx.clip();
          clipOn = true;
          clipKey = key;
          visX0 = Math.max(area.x0, cx0);
          visY0 = Math.max(area.y0, cy0);
          visX1 = Math.min(area.x1, cx1);
          visY1 = Math.min(area.y1, cy1);
        }
      } else if (clipOn) {
        ctx.restore();
        clipOn = false;
        visX0 = area.x0;
        visY0 = area.y0;
        visX1 = area.x1;
        visY1 = area.y1;
      }

      const a = f32[b + 8];
      if (a <= 0) continue;
      if (kind === 0) {
        ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
        ctx.globalAlpha = 1;
        ctx.fillStyle = cssColour(f32[b + 5], f32[b + 6], f32[b + 7], a);
        ctx.fillRect(x, y, w, h);
      } else if (kind === 1) {
        drawSprite(b, f32, x, y, w, h, a, flags, visX0, visY0, visX1, visY1);
      } else if (kind === 2) {
        drawText(b, f32, x, y, w, h, a, flags, sy);
      }
    }
    if (clipOn) ctx.restore();
    ctx.globalAlpha = 1;
  }

  function drawSprite(b, f32, x, y, w, h, a, flags, visX0, visY0, visX1, visY1) {
    const fill = Math.min(1, Math.max(0, f32[b + 11]));
    if (fill <= 0) return;
    // Wholly outside the screen or its clip, whatever its rotation: not worth a rasterisation.
    const reach = Math.hypot(w, h) / 2;
    const cx = x + w / 2;
    const cy = y + h / 2;
    if (cx + reach < visX0 || cx - reach > visX1 || cy + reach < visY0 || cy - reach > visY1) return;

    const name = stringAt(f32[b + 9]);
    const sprite = sprites.get(name) || loadSprite(name);
    if (!sprite.ready) {
      if (!sprite.failed) frameMissing++;
      return;
    }
    // Rasterised at the whole rectangle's size, so a fill animation reuses one picture.
    const pw = rasterSide(w);
    const ph = rasterSide(h);
    const image = raster(sprite, pw, ph, tintOf(f32, b));
    // A picture of another size, scaled for this frame: the next frame draws the sharp one there.
    if (image.width !== pw || image.height !== ph) scaledBoxes.push({ x0: cx - reach, y0: cy - reach, x1: cx + reach, y1: cy + reach });

    const flipX = (flags & 1) !== 0;
    const flipY = (flags & 2) !== 0;
    const sh = image.height;
    const sw = fill < 1 ? Math.round(image.width * fill) : image.width;
    if (sw <= 0) return;
    const dw = fill < 1 ? w * fill : w;
    // A mirrored sprite shows its left part on the right: the filled part is mirrored as a whole.
    const left = flipX ? w / 2 - dw : -w / 2;
    const rotation = f32[b + 10];

    ctx.globalAlpha = toByte(a) / 255;
    ctx.setTransform(dpr, 0, 0, dpr, cx * dpr, cy * dpr);
    if (rotation) ctx.rotate((rotation * Math.PI) / 180);
    if (flipX || flipY) {
      ctx.translate(left + dw / 2, 0);
      ctx.scale(flipX ? -1 : 1, flipY ? -1 : 1);
      ctx.drawImage(image, 0, 0, sw, sh, -dw / 2, -h / 2, dw, h);
    } else {
      ctx.drawImage(image, 0, 0, sw, sh, left, -h / 2, dw, h);
    }
  }

  // Where a text's lines go: its font, lines, and the block they make (which may overflow the rectangle).
  function textLayout(text, f32, b, x, y, w, h, flags, scale) {
    const size = Math.min(512, Math.max(1, Math.round(f32[b + 13] * scale)));
    const font = ((flags & 4) !== 0 ? 'bold ' : '') + size + 'px ' + kFontFamily;
    const m = metrics(font);
    const all = lines(font, text, Math.max(1, Math.floor(w)));
    const hAlign = f32[b + 14];
    const vAlign = f32[b + 15];
    const blockH = all.length * m.lineSkip;
    const top = vAlign === 0 ? y : vAlign === 2 ? y + h - blockH : y + (h - blockH) / 2;
    const blockW = all.reduce((widest, line) => Math.max(widest, line.width), 0);
    const blockX = hAlign === 0 ? x : hAlign === 2 ? x + w - blockW : x + (w - blockW) / 2;
    return { size, font, m, all, hAlign, top, blockW, blockH, blockX };
  }

  function drawText(b, f32, x, y, w, h, a, flags, scale) {
    const text = stringAt(f32[b + 9]);
    if (!text) return;
    const { font, m, all, hAlign, top, blockW, blockX } = textLayout(text, f32, b, x, y, w, h, flags, scale);

    ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
    ctx.globalAlpha = 1;
    ctx.font = font;
    ctx.textBaseline = 'alphabetic';
    ctx.textAlign = 'left';
    ctx.fillStyle = cssColour(f32[b + 5], f32[b + 6], f32[b + 7], a);
    for (let i = 0; i < all.length; i++) {
      const line = all[i];
      // Lines are aligned within the block, the block within the rectangle, as SDL_ttf lays them out.
      const lx = hAlign === 0 ? blockX : hAlign === 2 ? blockX + blockW - line.width : blockX + (blockW - line.width) / 2;
      ctx.fillText(line.text, snap(lx), snap(top + i * m.lineSkip) + Math.round(m.ascent));
    }
  }

  // ---- Sound -----------------------------------------------------------------------------------------

  const AudioContextClass = window.AudioContext || window.webkitAudioContext;
  const audioContext = AudioContextClass ? new AudioContextClass({ latencyHint: 'interactive' }) : null;
  const clips = new Map(); // asset name ("Tick") -> AudioBuffer
  const channels = new Map(); // source id -> {gain, node, clip, loop, waiting}
  let pageVisible = !document.hidden;

  const clipName = (clip) => clip.slice(clip.lastIndexOf('/') + 1);

  function channel(source) {
    let ch = channels.get(source);
    if (!ch) {
      const gain = audioContext.createGain();
      gain.connect(audioContext.destination);
      ch = { gain, node: null, clip: '', loop: false, waiting: false };
      channels.set(source, ch);
    }
    return ch;
  }

  function stopChannel(ch) {
    ch.waiting = false;
    if (!ch.node) return;
    try {
      ch.node.stop();
    } catch (e) {
      // It had already ended.
    }
    ch.node.disconnect();
    ch.node = null;
  }

  function startChannel(ch, buffer) {
    const node = audioContext.createBufferSource();
    node.buffer = buffer;
    node.loop = ch.loop;
    node.connect(ch.gain);
    node.onended = () => {
      if (ch.node === node) {
        node.disconnect();
        ch.node = null;
      }
    };
    node.start();
    ch.node = node;
  }

  function audio(kind, source, clip, loop, mute, volume) {
    if (!audioContext) return;
    const ch = channel(source);
    if (kind === 1) {
      stopChannel(ch);
      return;
    }
    ch.gain.gain.value = mute ? 0 : Math.min(1, Math.max(0, volume));
    if (kind !== 0) return;
    stopChannel(ch);
    ch.clip = clipName(clip);
    ch.loop = !!loop;
    const buffer = clips.get(ch.clip);
    if (buffer && (ch.loop || audioContext.state === 'running' || resuming)) startChannel(ch, buffer);
    // A loop (the music) whose clip is still being made starts once it is; a short effect that cannot
    // play now would only sound late.
    else if (!buffer && ch.loop) ch.waiting = true;
  }

  function clipReady(name, buffer) {
    clips.set(name, buffer);
    for (const ch of channels.values()) {
      if (ch.waiting && ch.clip === name) {
        ch.waiting = false;
        startChannel(ch, buffer);
      }
    }
  }

  function startSynth() {
    if (!audioContext || !window.Worker) return;
    const worker = new Worker('synth-worker.js');
    worker.onmessage = (e) => {
      const { name, sampleRate, samples } = e.data;
      if (!samples.length) return;
      const buffer = audioContext.createBuffer(1, samples.length, sampleRate);
      buffer.copyToChannel(samples, 0);
      clipReady(name, buffer);
    };
    worker.onerror = (e) => {
      e.preventDefault();
      console.warn('Sounds are off: the synthesiser did not start (' + e.message + ')');
    };
  }

  // Browsers hold sound until the player's first gesture; a hidden page stays silent.
  // The sound of the tap that wakes the context starts with it.
  let resuming = false;
  function resumeAudio() {
    if (!audioContext || !pageVisible || audioContext.state !== 'suspended' || resuming) return;
    resuming = true;
    audioContext
      .resume()
      .catch(() => {})
      .finally(() => {
        resuming = false;
      });
  }

  // ---- Input, size and visibility ---------------------------------------------------------------------

  let activePointer = null;

  function sendPointer(kind, e) {
    if (!gameReady) return;
    wake();
    const r = canvas.getBoundingClientRect();
    Module._brixel_pointer(kind, e.clientX - r.left, e.clientY - r.top);
  }

  canvas.addEventListener('pointerdown', (e) => {
    resumeAudio();
    if (activePointer !== null || (e.pointerType === 'mouse' && e.button !== 0)) return;
    activePointer = e.pointerId;
    canvas.setPointerCapture(e.pointerId);
    e.preventDefault();
    sendPointer(0, e);
  });
  canvas.addEventListener('pointermove', (e) => {
    if (activePointer !== null && e.pointerId !== activePointer) return;
    sendPointer(2, e);
  });
  const endPointer = (e) => {
    if (e.pointerId !== activePointer) return;
    activePointer = null;
    sendPointer(1, e);
  };
  canvas.addEventListener('pointerup', endPointer);
  canvas.addEventListener('pointercancel', endPointer);
  canvas.addEventListener('lostpointercapture', endPointer);

  // No zoom, scroll, selection or context menu while playing.
  for (const type of ['contextmenu', 'selectstart', 'dragstart', 'gesturestart', 'dblclick']) {
    document.addEventListener(type, (e) => e.preventDefault());
  }
  document.addEventListener('touchmove', (e) => e.preventDefault(), { passive: false });

  // Escape does what the close button of the popup on top does; the wheel and a trackpad scroll the map (in
  // notches away from the player: a line is a third of one, a hundred pixels one).
  window.addEventListener('keydown', (e) => {
    resumeAudio();
    if (e.key === 'Escape' && gameReady && !e.repeat) {
      e.preventDefault();
      Module._brixel_key(0);
    }
  });
  canvas.addEventListener(
    'wheel',
    (e) => {
      e.preventDefault();
      if (!gameReady) return;
      const perNotch = e.deltaMode === 1 ? 3 : e.deltaMode === 2 ? 1 / 3 : 100;
      const r = canvas.getBoundingClientRect();
      Module._brixel_wheel(-e.deltaY / perNotch, e.clientX - r.left, e.clientY - r.top);
    },
    { passive: false },
  );
  // The browser's back (and Android's, in the browser) is the game's back while there is something to go back
  // from; on the home screen with nothing open it leaves the page as usual.
  function armBack() {
    if (!(history.state && history.state.brixel)) history.pushState({ brixel: true }, '');
  }
  window.addEventListener('popstate', () => {
    if (!gameReady) return;
    const s = JSON.parse(Module.UTF8ToString(Module._brixel_state()));
    if (s && s.scene === 'HomeScene' && s.popups.length === 0) {
      history.back();
      return;
    }
    Module._brixel_key(1);
    armBack();
  });

  const relayout = () => {
    if (layout() && gameReady) Module._brixel_resize(cssWidth, cssHeight);
    wake();
  };
  new ResizeObserver(relayout).observe(stage);
  // A zoom or a move to another screen changes the device pixels of the same CSS size; a turned phone may
  // report its new size with the orientation before any resize.
  window.addEventListener('resize', relayout);
  window.addEventListener('orientationchange', relayout);
  if (screen.orientation) screen.orientation.addEventListener('change', relayout);

  document.addEventListener('visibilitychange', () => {
    pageVisible = !document.hidden;
    if (audioContext) {
      if (pageVisible) resumeAudio();
      else audioContext.suspend().catch(() => {});
    }
    if (gameReady) Module._brixel_visibility(pageVisible ? 1 : 0);
    wake();
  });

  // ---- Frame timing ----------------------------------------------------------------------------------

  // Each animation-frame turn that presented a frame: the game's step and the drawing, in wall time.
  const kMaxTimes = 20000;
  let frameTimes = [];
  let presented = false;
  const nativeRequestFrame = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => {
    const run = (time) => {
      presented = false;
      const start = performance.now();
      callback(time);
      // A frame that drew pictures scaled is drawn again where it did, sharp, when the game has no new one.
      if ((redrawWanted || scaledBoxes.length > 0) && !presented && gameReady) Module._brixel_redraw();
      if (presented) {
        if (frameTimes.length >= kMaxTimes) frameTimes.shift();
        frameTimes.push(performance.now() - start);
      }
    };
    // A game at rest needs no animation frame for a while: the page sleeps until shortly before it.
    const wait = restUntil - performance.now();
    if (wait > 8) {
      restingRuns.push(run);
      if (restTimer === null) restTimer = setTimeout(wake, wait - 8);
    } else {
      nativeRequestFrame(run);
    }
  };

  // The time until which the game asked for no turn, the timer that ends the sleep and the frames it holds.
  let restUntil = 0;
  let restTimer = null;
  let restingRuns = [];

  // Ends a sleep at once, for input, a new size or a picture to draw.
  function wake() {
    restUntil = 0;
    if (restTimer === null) return;
    clearTimeout(restTimer);
    restTimer = null;
    const runs = restingRuns;
    restingRuns = [];
    for (const run of runs) nativeRequestFrame(run);
  }

  function frameStats() {
    const sorted = frameTimes.slice().sort((p, q) => p - q);
    const at = (q) => (sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] : 0);
    return {
      frames: sorted.length,
      medianMs: at(0.5),
      p95Ms: at(0.95),
      maxMs: sorted.length ? sorted[sorted.length - 1] : 0,
    };
  }

  // ---- The game's module -----------------------------------------------------------------------------

  let gameReady = false;
  let resolveReady;
  const ready = new Promise((resolve) => (resolveReady = resolve));

  function callText(fn, text) {
    const size = Module.lengthBytesUTF8(text) + 1;
    const ptr = Module._malloc(size);
    Module.stringToUTF8(text, ptr, size);
    try {
      return Module.UTF8ToString(fn(ptr));
    } finally {
      Module._free(ptr);
    }
  }

  function toPage(json) {
    const p = JSON.parse(json);
    if (!p) return null;
    const r = canvas.getBoundingClientRect();
    return { x: p.x + r.left, y: p.y + r.top };
  }

  const args = [];
  if (query.has('seed')) args.push('--seed', query.get('seed'));
  if (query.has('level')) args.push('--level', query.get('level'));
  if (query.has('dev')) args.push('--dev');
  if (query.has('test')) args.push('--test');
  if (query.has('studio')) args.push('--studio');
  const initialSize = `${cssWidth}x${cssHeight}`;
  args.push('--size', initialSize);

  // null until the game marks its home screen, false while that screen's pictures still load, then true.
  let homeShown = null;

  function homeComplete() {
    homeShown = true;
    window.brixel.homeFrameTime = performance.now();
    rememberFirstSprites();
    loadSpritesWhenIdle();
  }

  // The pictures that the start up to the home screen drew, kept for the next visit, which starts
  // decoding them as soon as the game's files are in, before the game's first frame asks for them.
  const kFirstSpritesKey = 'brixel-first-sprites';

  function rememberFirstSprites() {
    const names = [...sprites].filter(([, sprite]) => sprite.ready).map(([name]) => name);
    try {
      localStorage.setItem(kFirstSpritesKey, JSON.stringify(names));
    } catch (e) {
      // No storage (a private window): the next start decodes them as they are drawn.
    }
  }

  function loadFirstSprites() {
    let names = [];
    try {
      names = JSON.parse(localStorage.getItem(kFirstSpritesKey) || '[]');
    } catch (e) {
      return;
    }
    if (!Array.isArray(names)) return;
    // A picture a newer bundle no longer has is not asked for.
    for (const name of names)
      if (typeof name === 'string' && Module.FS.analyzePath('/assets/' + name + '.svg').exists) loadSprite(name);
  }

  window.Module = {
    arguments: args,
    canvas,
    brixelPage: {
      present,
      audio,
      mark(what) {
        // The home screen counts as shown with its first frame that lacks no picture.
        if (what === 'home' && homeShown === null) {
          homeShown = false;
          if (frameMissing === 0) homeComplete();
        }
      },
      openUrl(url) {
        window.open(url, '_blank', 'noopener');
      },
      rest(seconds) {
        restUntil = performance.now() + seconds * 1000;
      },
      log(level, text) {
        if (level === 0) console.log(text);
        else if (level === 1) console.warn(text);
        else console.error(text);
      },
    },
    // The preloaded data's download, as "Downloading data... (loaded/total)".
    setStatus(text) {
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text);
      if (m && Number(m[2]) > 0) showProgress(Number(m[1]) / Number(m[2]));
    },
    onRuntimeInitialized() {
      loadFirstSprites();
      // The game's main() runs right after this, in the same turn; the page talks to it once it has.
      Promise.resolve().then(() => {
        gameReady = true;
        if (layout() || initialSize !== `${cssWidth}x${cssHeight}`) Module._brixel_resize(cssWidth, cssHeight);
        if (document.hidden) Module._brixel_visibility(0);
        armBack();
        // A start that skips the home screen (?level=N) loads the other pictures all the same.
        setTimeout(loadSpritesWhenIdle, 2000);
        resolveReady();
      });
    },
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: (what) => {
      if (gameReady) fail('Brixel stopped: ' + what + '.', 'Reload');
      else fail('Brixel could not be loaded (' + what + '). Check the connection.', 'Try again');
    },
  };

  // ---- Loading and failing ------------------------------------------------------------------------

  // The bar fills with the data file's download; the script and wasm come before it.
  function showProgress(share) {
    loadingBar.style.width = Math.round(10 + 90 * Math.min(1, Math.max(0, share))) + '%';
  }
  showProgress(0);

  function fail(text, action) {
    loading.hidden = true;
    notice.textContent = '';
    const line = document.createElement('p');
    line.textContent = text;
    const button = document.createElement('button');
    button.textContent = action;
    button.addEventListener('click', () => location.reload());
    notice.append(line, button);
    notice.classList.add('failed');
  }

  // A file that does not arrive before the game runs throws from its loader.
  window.addEventListener('error', (e) => {
    if (!gameReady) fail('Brixel could not be loaded (' + (e.message || 'a file is missing') + '). Check the connection.', 'Try again');
  });

  window.brixel = {
    ready,
    homeFrameTime: null,
    state: () => Module.UTF8ToString(Module._brixel_state()),
    run: (text) => ready.then(() => JSON.parse(callText(Module._brixel_run, text))),
    locate: (name) => toPage(callText(Module._brixel_locate, name)),
    cell: (x, y) => toPage(Module.UTF8ToString(Module._brixel_locate_cell(x, y))),
    frameStats,
    resetFrameStats() {
      frameTimes = [];
    },
    // The frame on the canvas drawn again whole, as after a lost canvas, at the next animation frame.
    redrawWhole() {
      redrawWanted = true;
      wake();
    },
    // What the page holds for the game: its sprites' pictures and the game's memory.
    spriteBytes: () => rasterPixels * 4,
    wasmBytes: () => heapBytes,
  };

  const script = document.createElement('script');
  script.src = 'brixel.js';
  script.onerror = () => fail('Brixel could not be loaded. Check the connection.', 'Try again');
  document.body.appendChild(script);

  if ('serviceWorker' in navigator) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js').catch((e) => console.warn('Offline play is off: ' + e.message));
    });
  }
})();
