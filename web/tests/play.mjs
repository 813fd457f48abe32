// How the page tests and the budget script follow and play the game: its state, waiting for one, and the
// tap a player would make next.

export const state = async (page) => JSON.parse(await page.evaluate(() => window.brixel.state()));

// Waits until the game's state passes the check, polling it; returns that state.
export async function waitForState(page, check, what, timeout = 15000) {
  const end = Date.now() + timeout;
  let last;
  while (Date.now() < end) {
    last = await state(page);
    if (last && check(last)) return last;
    await page.waitForTimeout(100);
  }
  throw new Error(`timed out waiting for ${what}; the state was ${JSON.stringify(last).slice(0, 600)}`);
}

const kBoosters = new Set(['HorizontalBomb', 'VerticalBomb', 'Dynamite', 'ColorBomb']);

// The cell to tap: a booster when there is one (it clears the most), else the largest group of one colour
// of blocks. With the round's seed this wins level 1 with moves to spare.
export function bestTap(s) {
  const tile = (x, y) => s.cells[y * s.width + x].tile;
  const seen = new Set();
  let best = null;
  let bestSize = 1;
  let booster = null;
  for (let y = 0; y < s.height; y++) {
    for (let x = 0; x < s.width; x++) {
      const t = tile(x, y);
      if (kBoosters.has(t)) booster = booster || { x, y };
      if (!/^Block\d+$/.test(t) || seen.has(y * s.width + x)) continue;
      const stack = [[x, y]];
      seen.add(y * s.width + x);
      let size = 0;
      while (stack.length) {
        const [cx, cy] = stack.pop();
        size++;
        for (const [nx, ny] of [[cx + 1, cy], [cx - 1, cy], [cx, cy + 1], [cx, cy - 1]]) {
          if (nx < 0 || ny < 0 || nx >= s.width || ny >= s.height) continue;
          if (seen.has(ny * s.width + nx) || tile(nx, ny) !== t) continue;
          seen.add(ny * s.width + nx);
          stack.push([nx, ny]);
        }
      }
      if (size > bestSize) {
        bestSize = size;
        best = { x, y };
      }
    }
  }
  return booster || best;
}
