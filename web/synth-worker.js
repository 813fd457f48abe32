// Makes the game's sound clips in the background with the synthesiser module (synth.js, synth.wasm) and
// posts each to the page as {name, sampleRate, samples}: short effects first, the long music last, so
// the first taps already have their sounds.
'use strict';

const kSampleRate = 44100;

self.Module = {
  onRuntimeInitialized() {
    const M = self.Module;
    const order = [];
    for (let i = 0; i < M._brixel_synth_count(); i++) order.push({ i, name: M.UTF8ToString(M._brixel_synth_name(i)) });
    order.sort((a, b) => (a.name === 'Music') - (b.name === 'Music'));
    for (const { i, name } of order) {
      const ptr = M._brixel_synth_make(i);
      const count = M._brixel_synth_samples(i);
      // Copied out of the module's memory, which the next clip may grow and so move.
      const samples = M.HEAPF32.slice(ptr >> 2, (ptr >> 2) + count);
      M._free(ptr);
      self.postMessage({ name, sampleRate: kSampleRate, samples }, [samples.buffer]);
    }
  },
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
};

importScripts('synth.js');
