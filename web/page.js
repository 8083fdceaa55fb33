'use strict';
// The page around TREVOLA: the seed from the address (?seed=N), the list of
// the program's files with Download, Delete and Upload, files dropped on the
// page, full screen and sharp pixels, the help, touch (long press or Right button
// as the right button, touch keys typed into the program), the page shown after the
// program ended, the session journal (resume after "q", after a reload, or
// from an uploaded journal; Download), its time-lapse (timelapse.js), and
// failures told in words. The program itself draws, takes input and keeps its
// folder (web back-end, Module.trevolaFiles).

const largestUpload = 8 * 1024 * 1024;
const kStartAgain = 1;
const kResume = 2;

var Module = {
  arguments: seedArguments(new URLSearchParams(location.search).get('seed')),
  onFilesChanged: filesChanged,
  onFirstFrame: () => {
    showLine('program-status', '');
    const said = document.getElementById('journal-status');
    if (said.textContent.startsWith('Resuming')) said.textContent = '';
    showFocusHint();
    // The History section (history.js) lists the kept sessions once the program runs.
    if (!Module.trevolaHistoryListed && typeof refreshHistory === 'function') {
      Module.trevolaHistoryListed = true;
      refreshHistory();
    }
  },
  onAbort: what => Module.firstFrameMs === undefined && !Module.trevolaFiles ?
      cannotStart('The program could not be loaded: a part of it is missing or damaged on ' +
                  'this site. Reload the page; if this stays, try again later.') :
      failed('TREVOLA stopped after an internal error (' + what + '). Your saved files are kept; ' +
      'reload the page to start again.'),
  onProgramEnded: programEnded,
  onLastSession: offerLastSession,
  onJournalMessage: text => showLine('journal-status', text),
  onJournalKept: journalKept,
  onReplayProgress: done => typeof showReplayProgress === 'function' && showReplayProgress(done),
  onFirstStore: askToKeepStorage,
  onStorageLost: storageLost,
};

// The session journal (Module.trevolaJournal) sets Module.trevolaJournalAvailable
// to a function that says whether the session that ended can be resumed;
// without it the page offers "Start again" alone.
function journalAvailable() {
  return typeof Module.trevolaJournalAvailable === 'function' && Module.trevolaJournalAvailable();
}

// "--seed N" for a seed of whole or fractional seconds since midnight.
function seedArguments(seed) {
  return seed !== null && /^[0-9]{1,5}(\.[0-9]+)?$/.test(seed) ? ['--seed', seed] : [];
}

// One line for each kind of message: program-status, focus-hint, file-status,
// storage-status.
function showLine(id, text) {
  document.getElementById(id).textContent = text;
}

function stage() {
  return document.getElementById('stage');
}

function showFocusHint() {
  const running = Module.firstFrameMs !== undefined && Module.trevolaExitCode === undefined;
  const needed = running && document.activeElement !== stage();
  // Kept in its place while invisible, so the panel does not move under a click.
  document.getElementById('focus-hint').style.visibility = needed ? 'visible' : 'hidden';
}

function failed(text) {
  showLine('program-status', '');
  document.getElementById('focus-hint').hidden = true;
  document.getElementById('failure-text').textContent = text;
  document.getElementById('failure').hidden = false;
}

// The program never started: the panel keeps its title alone, as nothing
// there would work.
function cannotStart(text) {
  document.documentElement.classList.add('failed');
  failed(text);
}

// --- the files ---

function folder() {
  return Module.trevolaFiles;
}

function sizeText(bytes) {
  if (bytes < 1024) return bytes + ' B';
  if (bytes < 1024 * 1024) return Math.round(bytes / 1024) + ' KB';
  return (bytes / (1024 * 1024)).toFixed(1) + ' MB';
}

function button(text, action) {
  const made = document.createElement('button');
  made.type = 'button';
  made.textContent = text;
  made.addEventListener('click', action);
  return made;
}

// Names as the program writes them: in lower case.
function shownName(name) {
  return name.toLowerCase();
}

function listFiles() {
  const body = document.querySelector('#files tbody');
  body.replaceChildren();
  if (!folder()) return;
  for (const file of folder().list()) {
    const row = body.insertRow();
    row.className = 'file';
    const name = row.insertCell();
    name.className = 'name';
    name.textContent = shownName(file.name);
    const size = row.insertCell();
    size.className = 'size';
    size.textContent = sizeText(file.size);
    // The buttons on a line of their own, so nothing runs past the panel.
    const actions = body.insertRow().insertCell();
    actions.colSpan = 2;
    actions.className = 'actions';
    actions.append(button('Download', () => download(file.name)),
                   button('Delete', () => remove(file.name)));
  }
}

function filesChanged() {
  listFiles();
  if (folder() && !folder().kept) {
    showLine('storage-status', 'Files are not kept: this browser does not let the page store ' +
                                   'them, so they are gone after a reload. Download what you ' +
                                   'want to keep.');
  }
}

// Asked once, when the first file is stored: whether the browser keeps the
// page's storage when it runs short of space.
async function askToKeepStorage() {
  if (!navigator.storage || !navigator.storage.persist) return;
  let kept = false;
  try {
    kept = await navigator.storage.persist();
  } catch (ignored) {
  }
  showLine('storage-status', kept ?
      'Kept in this browser, which has agreed to keep the files until you delete them. ' +
      'Drop files on the page to add them.' :
      'Kept in this browser, which may still remove them when it runs short of space: ' +
      'download what you want to keep. Drop files on the page to add them.');
}

// The browser's data for this page was cleared while it was open.
function storageLost(reopened) {
  showLine('storage-status', reopened ?
      'The browser\'s data for this page was cleared, and the files kept here with it. ' +
      'What you save from now on is kept again.' :
      'The browser\'s data for this page was cleared, and the files kept here with it. ' +
      'Reload the page to keep files again; until then nothing is saved.');
}

function download(name) {
  saveBytes(folder().read(name), shownName(name));
}

function saveBytes(bytes, name) {
  saveBlob(new Blob([bytes], {type: 'application/octet-stream'}), name);
}

function saveBlob(blob, name) {
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

async function remove(name) {
  if (!confirm('Delete ' + shownName(name) + ' from the program\'s folder? This cannot be undone.')) {
    return;
  }
  try {
    await folder().remove(name);
    showLine('file-status', shownName(name) + ' deleted.');
  } catch (error) {
    showLine('file-status', shownName(name) + ' was not deleted: the browser refused (' +
                                error.name + ').');
  }
}

// The name a file is stored under, by the program's own DOS name rules, or
// null when DOS could not show it.
function dosName(hostName) {
  const size = hostName.length * 4 + 1;
  const input = Module._malloc(size);
  const output = Module._malloc(16);
  try {
    Module.stringToUTF8(hostName, input, size);
    return Module._trevola_dos_name(input, output) ? Module.UTF8ToString(output) : null;
  } finally {
    Module._free(input);
    Module._free(output);
  }
}

// A character DOS names cannot hold, by the program's own rule: it is refused
// even inside a name of three characters.
function refusedCharacter(name) {
  return Array.from(name).find(character => character !== '.' &&
                                            dosName('a' + character + 'a') === null);
}

// Why an upload is refused, in words.
function refusalReason(file) {
  if (file.size > largestUpload) return 'it is larger than 8 MB';
  const character = refusedCharacter(file.name);
  if (character !== undefined) return 'DOS names cannot hold \u201c' + character + '\u201d';
  const parts = file.name.split('.');
  if (parts.length > 2) return 'DOS names have one dot at most';
  if (parts[0] === '') return 'DOS names cannot start with a dot';
  if (parts[0].length > 8 || (parts.length > 1 && parts[1].length > 3)) {
    return 'the name is too long (DOS names have at most 8 characters, a dot and 3 more)';
  }
  return 'DOS drops a blank at the end of a name or its extension';
}

// Each file under its DOS name in lower case; one that DOS would see as a file
// already there replaces it only when the user says so. A session journal is
// not a file for the folder: it is resumed.
async function upload(files) {
  if (!folder()) return;
  const added = [], refused = [], kept = [], failures = [];
  for (const file of files) {
    if (file.size <= largestUpload) {
      const bytes = new Uint8Array(await file.arrayBuffer());
      if (isJournal(file.name, bytes)) {
        resumeUploadedJournal(bytes, file.name);
        continue;
      }
    }
    const name = dosName(file.name);
    if (name === null || file.size > largestUpload) {
      refused.push(file.name + ', as ' + refusalReason(file));
      continue;
    }
    const existing = folder().find(name);
    if (existing !== null &&
        !confirm(shownName(existing) + ' is already in the program\'s folder. Replace it with ' +
                 'the uploaded ' + file.name + '?')) {
      kept.push(shownName(existing));
      continue;
    }
    try {
      const bytes = new Uint8Array(await file.arrayBuffer());
      await folder().add(existing !== null ? existing : shownName(name), bytes);
      added.push(shownName(name));
    } catch (error) {
      failures.push(file.name + (error && error.name === 'QuotaExceededError' ?
                                     ', as the browser\'s storage for this page is full' :
                                     ', as the browser refused (' + (error && error.name) + ')'));
    }
  }
  const parts = [];
  if (added.length) parts.push('Added: ' + added.join(', ') + '.');
  if (kept.length) parts.push('Not replaced: ' + kept.join(', ') + '.');
  for (const why of refused) parts.push('Not added: ' + why + '.');
  for (const why of failures) parts.push('Not stored: ' + why + '.');
  showLine('file-status', parts.join(' '));
  stage().focus();
}

// --- the screen ---

function enterFullScreen() {
  stage().requestFullscreen().catch(() => {});
  stage().focus();
}

function setSharp(on) {
  document.body.classList.toggle('sharp', on);
  document.getElementById('sharp').checked = on;
  try {
    localStorage.setItem('trevola-sharp', on ? '1' : '0');
  } catch (ignored) {
  }
  dispatchEvent(new Event('resize'));  // the back-end places the screen again
}

function savedSharp() {
  try {
    return localStorage.getItem('trevola-sharp') === '1';
  } catch (ignored) {
    return false;
  }
}

// --- touch ---

const longPressMs = 500;
const longPressSlack = 10;  // CSS px a finger may wander while it is held still

// The touch being played as the mouse: where it started, and the button it
// presses (-1 while a tap, a drag and a long press are still told apart).
const touch = {start: null, timer: 0, button: -1};

// No mouse nor trackpad: no keyboard to give the screen either.
function touchOnly() {
  return matchMedia('(pointer: coarse)').matches && !matchMedia('(any-pointer: fine)').matches;
}

// A touch screen, with or without a mouse beside it.
function hasTouchScreen() {
  return matchMedia('(any-pointer: coarse)').matches;
}

function rightButtonOn() {
  return document.getElementById('right-button').getAttribute('aria-pressed') === 'true';
}

function sendMouse(type, point, button) {
  stage().dispatchEvent(new MouseEvent(type, {
    clientX: point.x, clientY: point.y, button: button,
    buttons: type === 'mouseup' ? 0 : button === 2 ? 2 : 1, bubbles: true, cancelable: true,
  }));
}

function pressTouch(button) {
  clearTimeout(touch.timer);
  touch.button = button;
  stage().classList.toggle('right-held', button === 2);  // the cue while it is held
  sendMouse('mousedown', touch.start, button);
}

// A touch gives the screen the keyboard before it presses: it is not the click
// that brings a keyboard back, so it always reaches the program.
function touchStarted(point) {
  stage().focus();
  touch.start = point;
  touch.button = -1;
  if (rightButtonOn()) {
    pressTouch(2);
  } else {
    touch.timer = setTimeout(() => pressTouch(2), longPressMs);
  }
}

function touchMoved(point) {
  if (touch.button < 0) {
    if (Math.hypot(point.x - touch.start.x, point.y - touch.start.y) < longPressSlack) return;
    pressTouch(0);
  }
  sendMouse('mousemove', point, touch.button);
}

function touchEnded(point) {
  if (touch.button < 0) pressTouch(0);  // a tap
  sendMouse('mouseup', point, touch.button);
  stage().classList.remove('right-held');
  touch.start = null;
}

// A touch on the screen is the left button: a tap clicks, a drag paints. Held
// still for half a second, or with Right button on, it is the right button.
// A second finger is left out.
function touchAsMouse(event) {
  event.preventDefault();
  document.getElementById('touch-notice').hidden = false;
  const changed = event.changedTouches[0];
  const point = {x: changed.clientX, y: changed.clientY};
  if (event.type === 'touchstart') {
    if (touch.start === null) touchStarted(point);
  } else if (touch.start !== null) {
    (event.type === 'touchmove' ? touchMoved : touchEnded)(point);
  }
}

// KeyboardEvent.code for a key the page sends: letters and digits by their
// place, named keys by their name; other characters go by their text alone.
function keyCode(key) {
  if (/^[a-z]$/i.test(key)) return 'Key' + key.toUpperCase();
  if (/^[0-9]$/.test(key)) return 'Digit' + key;
  if (key === ' ') return 'Space';
  return key.length > 1 ? key : '';
}

// A key for the program through the screen's own key handler, so it is taken,
// and kept in the journal, as a key typed on a keyboard.
function sendKey(key) {
  for (const type of ['keydown', 'keyup']) {
    stage().dispatchEvent(new KeyboardEvent(type, {
      key: key, code: keyCode(key), shiftKey: /^[A-Z]$/.test(key), bubbles: true,
      cancelable: true,
    }));
  }
}

function typeField() {
  return document.getElementById('type-field');
}

function sendFieldText() {
  for (const character of typeField().value) sendKey(character);
  typeField().value = '';
}

// The field stays empty: what is written in it goes at once, and Enter,
// Backspace, Esc and Tab typed in it are the program's.
function fieldKeyDown(event) {
  const named = ['Enter', 'Backspace', 'Escape', 'Tab'].includes(event.key);
  if (!named || event.isComposing || typeField().value !== '') return;
  event.preventDefault();
  sendKey(event.key);
}

function prepareTouchKeys() {
  if (!hasTouchScreen()) return;
  if (touchOnly()) {
    document.getElementById('about').textContent =
        'An editor for ANSI art: pictures painted in the colours of a text screen. Touch the ' +
        'picture to start.';
    document.getElementById('focus-hint').textContent =
        'A drag on the picture paints; the touch keys in the panel type into the program.';
  }
  document.getElementById('touch-keys').hidden = false;
  typeField().addEventListener('input', event => event.isComposing || sendFieldText());
  typeField().addEventListener('compositionend', sendFieldText);
  typeField().addEventListener('keydown', fieldKeyDown);
  for (const key of document.querySelectorAll('.key-row button[data-key]')) {
    key.addEventListener('click', () => sendKey(key.dataset.key));
  }
  const right = document.getElementById('right-button');
  right.addEventListener('click', () => right.setAttribute('aria-pressed', String(!rightButtonOn())));
}

// --- the session journal ---

const journalMagic = 'TREVOLAJ';

function journal() {
  return Module.trevolaJournal;
}

// A file named as a journal is one, damaged or not; so is any file that starts
// as a journal does.
function isJournal(name, bytes) {
  return /\.trvj$/i.test(name) ||
         (bytes.length >= journalMagic.length &&
          String.fromCharCode(...bytes.subarray(0, journalMagic.length)) === journalMagic);
}

// Why the program could not resume `bytes`, in words, or null when it can.
function journalRefusal(bytes) {
  const copy = Module._malloc(Math.max(bytes.length, 1));
  try {
    Module.HEAPU8.set(bytes, copy);
    const text = Module._trevola_journal_refusal(copy, bytes.length);
    if (text === 0) return null;
    const refusal = Module.UTF8ToString(text);
    Module._free(text);
    return refusal;
  } finally {
    Module._free(copy);
  }
}

// A journal that cannot be resumed is refused before the running program is
// touched: its work goes on.
function resumeUploadedJournal(bytes, name) {
  const refusal = journalRefusal(bytes);
  if (refusal !== null) {
    showLine('journal-status', 'Cannot resume the journal ' + name + ': ' + refusal + '.');
    return;
  }
  resumeJournal(bytes, 'the journal ' + name, null);
}

// The program replays `bytes` and goes on from there: at once when it has
// ended, else its run ends first (its own journal is kept). `storedAs` names
// the stored session it is, to be marked live in this tab; `at`, when given,
// is the moment (ms) to carry on from instead of the end.
function resumeJournal(bytes, what, storedAs, at = null) {
  if (!journal() || Module.trevolaLeaveFor) return;
  journal().chosen = bytes;
  journal().chosenName = storedAs;
  journal().chosenAbout = what;
  journal().chosenAt = at;
  document.getElementById('last-session').hidden = true;
  stage().focus();  // the resumed program has the keyboard, as after Start again
  showLine('journal-status', 'Resuming ' + what + '…');
  if (Module.trevolaStart) {
    startAgain(kResume);
    return;
  }
  Module.trevolaLeaveFor = kResume;
  Module.firstFrameMs = undefined;
  if (Module.trevolaWake) Module.trevolaWake();
}

// After a reload or a closed tab: the newest session kept in this browser that
// holds work and runs in no other tab.
function offerLastSession(session) {
  document.getElementById('last-session-text').textContent =
      'Your last session here holds ' + session.about + '.';
  document.getElementById('last-session').hidden = false;
}

// The offered session, unless another tab took it up since it was offered.
async function resumeLastSession() {
  const session = Module.trevolaLastSession;
  if (await journal().isLive(session.name)) {
    document.getElementById('last-session').hidden = true;
    showLine('journal-status', 'The last session is running in another tab now.');
    return;
  }
  resumeJournal(session.bytes, 'the last session', session.name);
}

// Without the browser's storage the Session text promises nothing after a reload.
function journalKept(kept) {
  if (kept) return;
  showLine('journal-hint', 'This browser does not let the page keep the session journal: a ' +
                               'session can be resumed after q while the page is open, not ' +
                               'after a reload. Download the journal to keep it.');
}

function downloadJournal() {
  const bytes = journal() && journal().currentBytes();
  if (!bytes) {
    showLine('journal-status', 'This session has no journal yet: it keeps one from its first ' +
                                   'key or click.');
    return;
  }
  saveBytes(bytes, journal().currentName());
}

// --- the picture ---

// The CRC-32 of PNG chunks.
const crcTable = Array.from({length: 256}, (_, n) => {
  for (let k = 0; k < 8; ++k) n = n & 1 ? 0xEDB88320 ^ (n >>> 1) : n >>> 1;
  return n >>> 0;
});

function crc32(bytes) {
  let crc = 0xFFFFFFFF;
  for (const byte of bytes) crc = crcTable[(crc ^ byte) & 0xFF] ^ (crc >>> 8);
  return (crc ^ 0xFFFFFFFF) >>> 0;
}

function pngChunk(type, data) {
  const chunk = new Uint8Array(12 + data.length);
  const view = new DataView(chunk.buffer);
  view.setUint32(0, data.length);
  chunk.set(Array.from(type, c => c.charCodeAt(0)), 4);
  chunk.set(data, 8);
  view.setUint32(8 + data.length, crc32(chunk.subarray(4, 8 + data.length)));
  return chunk;
}

async function zlibDeflate(bytes) {
  const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

// An ImageData of at most 256 colours as an indexed-colour PNG (a Blob): its
// palette holds the colours in the order they first appear. For the screen as
// the canvas shows it, or any other picture of the program's screen.
async function indexedPng(image) {
  const palette = new Map();
  const rows = new Uint8Array((image.width + 1) * image.height);  // each row: filter 0, indices
  const rgba = image.data;
  for (let y = 0, at = 0; y < image.height; ++y) {
    rows[y * (image.width + 1)] = 0;
    for (let x = 0; x < image.width; ++x, at += 4) {
      const colour = (rgba[at] << 16) | (rgba[at + 1] << 8) | rgba[at + 2];
      if (!palette.has(colour)) palette.set(colour, palette.size);
      rows[y * (image.width + 1) + 1 + x] = palette.get(colour);
    }
  }
  if (palette.size > 256) throw new RangeError('more than 256 colours');
  const header = new Uint8Array(13);
  new DataView(header.buffer).setUint32(0, image.width);
  new DataView(header.buffer).setUint32(4, image.height);
  header.set([8, 3, 0, 0, 0], 8);  // 8 bits an index, indexed colour, not interlaced
  const colours = new Uint8Array(palette.size * 3);
  for (const [colour, index] of palette) {
    colours.set([colour >> 16, (colour >> 8) & 0xFF, colour & 0xFF], index * 3);
  }
  const signature = new Uint8Array([137, 80, 78, 71, 13, 10, 26, 10]);
  return new Blob([signature, pngChunk('IHDR', header), pngChunk('PLTE', colours),
                   pngChunk('IDAT', await zlibDeflate(rows)), pngChunk('IEND', new Uint8Array())],
                  {type: 'image/png'});
}

// The screen as it is shown now, 320 x 200.
async function downloadPicture() {
  const canvas = document.getElementById('screen');
  const image = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
  saveBlob(await indexedPng(image), 'trevola.png');
}

// --- installed and offline ---

// The page's files are kept by a service worker (sw.js), so the page starts
// with no network; a new build is fetched at a start and used from the next.
function keepOffline() {
  if (!('serviceWorker' in navigator) || location.protocol === 'file:') return;
  const hadWorker = navigator.serviceWorker.controller !== null;
  navigator.serviceWorker.register('sw.js').catch(() => {});
  navigator.serviceWorker.addEventListener('message', event => {
    if (event.data && event.data.type === 'trevola-updated' && hadWorker) {
      showLine('update-status', 'A new version of TREVOLA has been installed: reload the ' +
                                    'page, or start it again later, to use it.');
    }
  });
}

// --- start and end ---

function programEnded(code) {
  if (Module.trevolaLeaveFor) return;  // a journal is resumed at once
  document.getElementById('ended-detail').textContent =
      code === 0 ? '' : 'It ended after an error. Your saved files are kept.';
  document.getElementById('resume').hidden = !journalAvailable();
  document.getElementById('ended').hidden = false;
  showFocusHint();
  document.getElementById('start-again').focus();
}

function startAgain(choice) {
  if (!Module.trevolaStart) return;
  document.getElementById('ended').hidden = true;
  stage().focus();
  Module.trevolaStart(choice);
}

// Why the program cannot run here, in words, or null.
function cannotRun() {
  if (location.protocol === 'file:') {
    return 'This page was opened from a file on this computer, and browsers do not let such ' +
           'a page start the program. Open it from its web address instead (one that starts ' +
           'with http:// or https://).';
  }
  if (typeof WebAssembly !== 'object') {
    return 'This browser cannot run WebAssembly, which TREVOLA needs. Open the page in a ' +
           'current Chromium, Firefox or Safari.';
  }
  return null;
}

function loadProgram() {
  const reason = cannotRun();
  if (reason !== null) {
    cannotStart(reason);
    return;
  }
  const script = document.createElement('script');
  script.src = 'trevola.js';
  script.async = true;
  script.onerror = () => cannotStart('The program could not be loaded: a part of it is missing ' +
                                'on this site, or the network is down. Reload the page; if ' +
                                'this stays, try again later.');
  document.body.append(script);
}

function preparePage() {
  stage().addEventListener('contextmenu', event => event.preventDefault());
  stage().addEventListener('focus', showFocusHint);
  stage().addEventListener('blur', showFocusHint);
  // Tab belongs to the program; Ctrl+M hands the keyboard to the side panel.
  stage().addEventListener('keydown', event => {
    if (event.ctrlKey && !event.altKey && event.key.toLowerCase() === 'm') {
      event.preventDefault();
      document.getElementById('full-screen').focus();
    }
  });
  for (const type of ['touchstart', 'touchmove', 'touchend', 'touchcancel']) {
    stage().addEventListener(type, touchAsMouse, {passive: false});
  }
  if (hasTouchScreen()) document.getElementById('touch-notice').hidden = false;
  prepareTouchKeys();
  stage().focus();
  document.getElementById('full-screen').addEventListener('click', enterFullScreen);
  document.getElementById('sharp').addEventListener('change',
                                                    event => setSharp(event.target.checked));
  setSharp(savedSharp());
  document.getElementById('start-again').addEventListener('click', () => startAgain(kStartAgain));
  document.getElementById('resume').addEventListener(
      'click', () => resumeJournal(journal().currentBytes(), 'the session that ended',
                                   journal().currentName()));
  document.getElementById('resume-last').addEventListener('click', resumeLastSession);
  document.getElementById('download-journal').addEventListener('click', downloadJournal);
  prepareTimeLapse();
  document.getElementById('download-picture').addEventListener('click', downloadPicture);
  const input = document.getElementById('upload-input');
  document.getElementById('upload').addEventListener('click', () => input.click());
  input.addEventListener('change', () => {
    upload(Array.from(input.files));
    input.value = '';
  });
  document.addEventListener('dragover', event => {
    event.preventDefault();
    document.body.classList.add('dropping');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
  document.addEventListener('drop', event => {
    event.preventDefault();
    document.body.classList.remove('dropping');
    upload(Array.from(event.dataTransfer.files));
  });
}

document.documentElement.classList.add('scripted');
preparePage();
loadProgram();
keepOffline();
