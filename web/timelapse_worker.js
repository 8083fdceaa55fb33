'use strict';
// The time-lapse of a session, made away from the page: the program's own
// trevola.js and trevola.wasm, loaded here without running the program,
// replay the journal they are sent into the GIF that
// `trevola-play --journal J --gif OUT` writes for it, and send the GIF back.
// While the session replays they send how far it is.

var Module = {
  noInitialRun: true,
  onLapseProgress: (at, end) => postMessage({progress: {at: at, end: end}}),
  onAbort: what => postMessage({error: 'the replay stopped (' + what + ')'}),
};
const runtimeReady = new Promise(resolve => Module.onRuntimeInitialized = resolve);
importScripts('trevola.js');

const gifPath = '/tmp/time-lapse.gif';

function copyIn(bytes) {
  const at = Module._malloc(Math.max(bytes.length, 1));
  Module.HEAPU8.set(bytes, at);
  return at;
}

function textIn(text) {
  const size = text.length * 3 + 1;
  const at = Module._malloc(size);
  Module.stringToUTF8(text, at, size);
  return at;
}

// The GIF of `journal` with trevola-play's --every, --scale and --fps.
function timeLapse(journal, everyMs, scale, fps) {
  const bytes = copyIn(journal);
  const path = textIn(gifPath);
  try {
    const why = Module._trevola_time_lapse(bytes, journal.length, path, everyMs, scale, fps);
    if (why) {
      const text = Module.UTF8ToString(why);
      Module._free(why);
      return {error: text};
    }
    const gif = Module.FS.readFile(gifPath);
    Module.FS.unlink(gifPath);
    return {gif: gif};
  } finally {
    Module._free(bytes);
    Module._free(path);
  }
}

onmessage = async event => {
  await runtimeReady;
  const asked = event.data;
  const made = timeLapse(asked.journal, asked.everyMs, asked.scale, asked.fps);
  postMessage(made, made.gif ? [made.gif.buffer] : []);
};
