// A worker of the studio's bots: plays a range of a level's plays with the studio's module and answers the
// shard of figures, as one machine's share of `brixel sim` would.
'use strict';

importScripts('studio-core.js');

const started = BrixelStudio();

function text(module, value) {
  const size = module.lengthBytesUTF8(value) + 1;
  const ptr = module._malloc(size);
  module.stringToUTF8(value, ptr, size);
  return ptr;
}

self.onmessage = async (event) => {
  const { level, bot, seed, first, count, continues } = event.data;
  const module = await started;
  const args = [text(module, level), text(module, bot), text(module, String(seed))];
  try {
    const shard = module.UTF8ToString(module._studio_play(args[0], args[1], args[2], first, count, continues));
    self.postMessage({ first, shard });
  } finally {
    for (const ptr of args) module._free(ptr);
  }
};
