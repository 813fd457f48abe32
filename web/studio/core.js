// The studio's WebAssembly module on the page: the design checks, the merge of the bots' shards and the
// shipped levels, each a call that takes and answers JSON text.

let module = null;

// Resolves once the module is running (studio-core.js, loaded by the page, defines BrixelStudio).
export const ready = globalThis.BrixelStudio().then((m) => {
  module = m;
});

export function call(name, ...args) {
  const pointers = [];
  const values = args.map((arg) => {
    if (typeof arg !== 'string') return arg;
    const size = module.lengthBytesUTF8(arg) + 1;
    const ptr = module._malloc(size);
    module.stringToUTF8(arg, ptr, size);
    pointers.push(ptr);
    return ptr;
  });
  try {
    return module.UTF8ToString(module['_' + name](...values));
  } finally {
    for (const ptr of pointers) module._free(ptr);
  }
}

// The check of a level's text: {playable, problems: [{place, message}]}; playable when the game can load it.
export const check = (text) => JSON.parse(call('studio_check', text));

// Shards of plays (the workers' answers, as text) joined into the level's entry of the sim's figures.
export function merge(shardTexts) {
  const entry = JSON.parse(call('studio_merge', '[' + shardTexts.join(',') + ']'));
  if (entry.error) throw new Error(entry.error);
  return entry;
}

// The shipped levels' texts, from 1 up to the first missing number.
export function shippedLevels() {
  const texts = [];
  for (let n = 1; ; n++) {
    const text = call('studio_shipped', n);
    if (!text) return texts;
    texts.push(text);
  }
}
