// A level as the studio edits it: the file's own JSON object, its cells' tiles and overlays, and the text a
// save writes (laid out as the shipped level files are).

export const kMaxSide = 50;
const kPrefix = 'Brixel.Game.Common.';

export const kColours = ['Block1', 'Block2', 'Block3', 'Block4', 'Block5', 'Block6', 'Block7', 'Block8', 'Block9',
  'Block10'];
export const kBlocks = [...kColours, 'RandomBlock', 'Empty', 'Lollipop', 'Wood', 'CrackedStone', 'Stone', 'Snow',
  'Collectable1', 'Collectable2'];
export const kBoosters = ['HorizontalBomb', 'VerticalBomb', 'Dynamite', 'ColorBomb'];
export const kOverlays = ['None', 'Ice', 'IceX2', 'Chain', 'IceWithChain', 'IceX2WithChain'];
export const kTiles = [...kBlocks, ...kBoosters];

export const blockTile = (type, blockerType = 'None') => ({ $type: kPrefix + 'BlockTile', blockerType, type });

// A tile of the named kind (a block or a booster) with the overlay given.
export function tileOf(type, blockerType = 'None') {
  if (kBoosters.includes(type)) return { $type: kPrefix + 'BoosterTile', blockerType, type };
  return blockTile(type, blockerType);
}

export function newLevel(width = 9, height = 9) {
  return {
    id: 1,
    width,
    height,
    limitType: 'Moves',
    limit: 20,
    penalty: 0,
    goals: [{ $type: kPrefix + 'ReachScoreGoal', score: 1000 }],
    availableColors: ['ColorBlock1', 'ColorBlock2', 'ColorBlock3', 'ColorBlock4'],
    score1: 1000,
    score2: 2000,
    score3: 3000,
    awardBoostersWithRemainingMoves: true,
    awardedBoosterType: 'HorizontalBomb',
    collectableChance: 0,
    availableBoosters: { HorizontalBomb: true, VerticalBomb: true, Dynamite: true, ColorBomb: true },
    tiles: Array.from({ length: width * height }, () => blockTile('RandomBlock')),
  };
}

// The board at a new size: the cells that stay keep their place from the top left, new ones are random.
export function resized(level, width, height) {
  const tiles = [];
  for (let y = 0; y < height; y++)
    for (let x = 0; x < width; x++)
      tiles.push(x < level.width && y < level.height && level.tiles[x + y * level.width]
        ? level.tiles[x + y * level.width] : blockTile('RandomBlock'));
  return { ...level, width, height, tiles };
}

export const kGoalKinds = {
  ReachScoreGoal: { label: 'score', fields: { score: 1000 } },
  CollectBlockGoal: { label: 'collect', fields: { blockType: 'Block1', amount: 20 } },
  CollectBlockerGoal: { label: 'break', fields: { blockerType: 'Ice', amount: 10 } },
};
export const goalKind = (goal) => String(goal.$type || '').replace(kPrefix, '');
export const newGoal = (kind) => ({ $type: kPrefix + kind, ...kGoalKinds[kind].fields });

// The cells connected to (x, y) by their sides that answer the same key.
export function region(level, x, y, key) {
  const at = (cx, cy) => key(level.tiles[cx + cy * level.width]);
  const want = at(x, y);
  const seen = new Set([x + y * level.width]);
  const stack = [[x, y]];
  while (stack.length) {
    const [cx, cy] = stack.pop();
    for (const [nx, ny] of [[cx + 1, cy], [cx - 1, cy], [cx, cy + 1], [cx, cy - 1]]) {
      const i = nx + ny * level.width;
      if (nx < 0 || ny < 0 || nx >= level.width || ny >= level.height || seen.has(i)) continue;
      if (at(nx, ny) !== want) continue;
      seen.add(i);
      stack.push([nx, ny]);
    }
  }
  return [...seen];
}

// The level's file text: two-space indentation, each goal and each tile on one line.
export function levelText(level) {
  const lines = ['{'];
  const keys = Object.keys(level);
  keys.forEach((key, i) => {
    const value = level[key];
    const comma = i + 1 < keys.length ? ',' : '';
    if ((key === 'tiles' || key === 'goals') && Array.isArray(value)) {
      if (value.length === 0) {
        lines.push(`  ${JSON.stringify(key)}: []${comma}`);
        return;
      }
      lines.push(`  ${JSON.stringify(key)}: [`);
      value.forEach((item, j) => lines.push(`    ${oneLine(item)}${j + 1 < value.length ? ',' : ''}`));
      lines.push(`  ]${comma}`);
    } else {
      lines.push(`  ${JSON.stringify(key)}: ${oneLine(value)}${comma}`);
    }
  });
  lines.push('}');
  return lines.join('\n') + '\n';
}

// JSON on one line with a space after each colon and comma, as the shipped files write objects.
function oneLine(value) {
  if (Array.isArray(value)) return '[' + value.map(oneLine).join(', ') + ']';
  if (value && typeof value === 'object')
    return '{' + Object.entries(value).map(([k, v]) => `${JSON.stringify(k)}: ${oneLine(v)}`).join(', ') + '}';
  return JSON.stringify(value);
}
