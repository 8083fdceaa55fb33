'use strict';
// The History section: the sessions kept in this browser, newest first, each
// with a small picture of its last screen, its start, its length of work and
// a mark when a tab runs it; the chosen one's screen at any moment on a
// slider, played and paused, carried on from, saved as a PNG, and deleted
// after asking; and the progress of a resume's replay. The frames are made by
// trevola-history.js, the history's model as a program of its own
// (TrevolaHistory), which replays in slices on machines of its own: the live
// program and its screen are never touched.

const historyFrameMs = 250;  // the slider's step: the model keeps a frame each 250 ms
const historyScreenBytes = 320 * 200 * 4;

const pastSessions = {
  program: null,  // the TrevolaHistory instance, once loaded
  loading: null,  // its promise
  jobs: [],       // the replays waiting: the program runs one at a time
  running: false,
  making: null,   // the open session whose frames are being made now
  stopped: new Set(),  // open sessions whose replay was stopped
  listing: null,  // the listing being made: {sessions}
  listed: [],     // [{name, facts, row, picture}], newest first
  chosen: null,   // {name, facts, bytes, open, lengthMs, made}
  moment: 0,      // ms of session time shown
  playing: false,
  playedAt: 0,    // performance.now() of the last step of playing
  buffers: null,  // {rgba, info, facts}: room in the program's memory
  arrow: null,    // the pointer's ImageData
};

function historyElement(id) {
  return document.getElementById(id);
}

function historyStatus(text) {
  historyElement('history-status').textContent = text;
}

// --- the history's program ---

function historyProgram() {
  if (pastSessions.loading) return pastSessions.loading;
  pastSessions.loading = new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = 'trevola-history.js';
    script.async = true;
    script.onload = () => TrevolaHistory().then(resolve, reject);
    script.onerror = () => reject(new Error('trevola-history.js is missing'));
    document.body.append(script);
  }).then(program => {
    pastSessions.program = program;
    pastSessions.buffers = {rgba: program._malloc(historyScreenBytes),
                            info: program._malloc(4 * 8), facts: program._malloc(5 * 8)};
    pastSessions.arrow = historyArrow(program);
    return program;
  });
  return pastSessions.loading;
}

function historyArrow(program) {
  const room = 64 * 64;
  const rgba = program._malloc(room * 4);
  const height = program._malloc(4);
  try {
    const width = program._trevola_history_arrow(rgba, room, height);
    const rows = program.HEAP32[height >> 2];
    const pixels = program.HEAPU8.slice(rgba, rgba + width * rows * 4);
    return new ImageData(new Uint8ClampedArray(pixels.buffer), width, rows);
  } finally {
    program._free(rgba);
    program._free(height);
  }
}

// Reads a journal in slices (asynchronous) and opens it for its frames:
// resolves to its handle, or 0 when it cannot be replayed.
function openJournal(program, bytes) {
  const copy = program._malloc(Math.max(bytes.length, 1));
  program.HEAPU8.set(bytes, copy);
  return program.ccall('trevola_history_open', 'number', ['number', 'number'],
                       [copy, bytes.length], {async: true})
      .finally(() => program._free(copy));
}

// What the list shows of an open session.
function factsOf(program, open) {
  const facts = pastSessions.buffers.facts;
  program._trevola_history_facts(open, facts);
  const [startMs, workMs, inputs, files, lengthMs] =
      Array.from(program.HEAPF64.subarray(facts >> 3, (facts >> 3) + 5));
  return {startMs, workMs, inputs, files, lengthMs};
}

// The replays one after another, as the program has one stack to pause; a
// job put `first` goes before those waiting. Resolves once the job is done.
function inTurn(job, first = false) {
  return new Promise(resolve => {
    const entry = () => Promise.resolve().then(job).catch(
        error => console.warn('TREVOLA: history', error)).then(resolve);
    if (first) {
      pastSessions.jobs.unshift(entry);
    } else {
      pastSessions.jobs.push(entry);
    }
    runJobs();
  });
}

async function runJobs() {
  if (pastSessions.running) return;
  pastSessions.running = true;
  while (pastSessions.jobs.length) await pastSessions.jobs.shift()();
  pastSessions.running = false;
}

function stopMaking() {
  const open = pastSessions.making;
  if (!open) return;
  pastSessions.stopped.add(open);
  pastSessions.program._trevola_history_stop(open);
}

// Makes the frames of an open session, in slices; `progress` hears the share made.
function makeFrames(program, open, progress) {
  program.onReplayProgress = progress;
  pastSessions.making = open;
  return program.ccall('trevola_history_make_frames', 'number', ['number'], [open], {async: true})
      .finally(() => {
        pastSessions.making = null;
        program.onReplayProgress = null;
      });
}

// The frame kept for `atMs`: {rgba, at, pointer} or null before the first.
function frameAt(program, open, atMs) {
  const {rgba, info} = pastSessions.buffers;
  if (!program._trevola_history_frame(open, atMs, rgba, info)) return null;
  const [at, visible, x, y] = Array.from(program.HEAPF64.subarray(info >> 3, (info >> 3) + 4));
  return {rgba: new Uint8ClampedArray(program.HEAPU8.slice(rgba, rgba + historyScreenBytes).buffer),
          at: at, pointer: visible ? {x: x, y: y} : null};
}

// --- the list ---

function timeText(ms) {
  const seconds = Math.floor(ms / 1000);
  return Math.floor(seconds / 60) + ':' + String(seconds % 60).padStart(2, '0');
}

function momentText(ms) {
  return timeText(ms) + '.' + String(Math.floor(ms % 1000)).padStart(3, '0');
}

function startText(facts) {
  return new Date(facts.startMs).toLocaleString();
}

// This tab's own sessions: the one it runs and the one it resumed.
function ownSessions() {
  const journal = Module.trevolaJournal;
  return journal ? [journal.currentName(), journal.resumed].filter(Boolean) : [];
}

function liveMark(name, live) {
  if (ownSessions().includes(name)) return 'running in this tab';
  return live && live.has(name) ? 'running in another tab' : '';
}

function sessionRow(session, live) {
  const row = document.createElement('li');
  const choose = document.createElement('button');
  choose.type = 'button';
  choose.className = 'history-session';
  choose.dataset.name = session.name;
  const picture = document.createElement('canvas');
  picture.width = 80;
  picture.height = 50;
  const when = document.createElement('span');
  when.className = 'when';
  when.textContent = startText(session.facts);
  const work = document.createElement('span');
  work.className = 'work';
  work.textContent = timeText(session.facts.workMs) + ' of work';
  const mark = document.createElement('span');
  mark.className = 'live';
  mark.textContent = liveMark(session.name, live);
  choose.append(picture, when, work, mark);
  choose.addEventListener('click', () => chooseSession(session));
  row.append(choose);
  session.row = row;
  session.picture = picture;
  return row;
}

// Lists the kept sessions anew, newest first, then draws their pictures one
// by one; resolves once every session is listed.
async function refreshHistory() {
  const journal = Module.trevolaJournal;
  if (!journal || !journal.database) {
    historyStatus('This browser keeps no sessions for the page.');
    return;
  }
  let program;
  try {
    program = await historyProgram();
  } catch (error) {
    historyStatus('The History section could not be loaded (trevola-history.js or its ' +
                  'trevola-history.wasm is missing or damaged). Reload the page; if this stays, ' +
                  'build the page again.');
    return;
  }
  const [names, live] = await Promise.all([journal.storedNames(), journal.liveNames()]);
  const listing = {sessions: []};
  pastSessions.listing = listing;
  historyElement('history-sessions').replaceChildren();
  const listed = names.reverse().map(name => inTurn(() => listSession(program, name, live, listing)));
  await Promise.all(listed);
  if (pastSessions.listing !== listing) return;
  pastSessions.listed = listing.sessions;
  historyStatus(listing.sessions.length ? '' : 'No session is kept in this browser yet.');
  whenSeen(historyElement('history-sessions'), () => {
    for (const session of listing.sessions) inTurn(() => drawLastScreen(program, session));
  });
}

// Calls `then` once `element` is on the screen: the pictures cost a replay
// each, which waits until someone looks.
function whenSeen(element, then) {
  if (typeof IntersectionObserver !== 'function') {
    then();
    return;
  }
  const observer = new IntersectionObserver(entries => {
    if (!entries.some(entry => entry.isIntersecting)) return;
    observer.disconnect();
    then();
  });
  observer.observe(element);
}

// A row for the session `name`, unless a newer listing began meanwhile.
async function listSession(program, name, live, listing) {
  if (pastSessions.listing !== listing) return;
  const open = await openJournal(program, await sessionBytes(name));
  if (open === 0) {
    historyElement('history-sessions').append(damagedRow(name));
    return;
  }
  const session = {name: name, facts: factsOf(program, open)};
  program._trevola_history_close(open);
  if (pastSessions.listing !== listing) return;
  listing.sessions.push(session);
  historyElement('history-sessions').append(sessionRow(session, live));
}

function damagedRow(name) {
  const row = document.createElement('li');
  row.className = 'history-damaged';
  row.textContent = name + ': damaged, it cannot be replayed.';
  return row;
}

// The small picture of a session's last screen, from its frames made to the end.
async function drawLastScreen(program, session) {
  if (!pastSessions.listed.includes(session) || session.drawn) return;
  const open = await openJournal(program, await sessionBytes(session.name));
  if (open === 0) return;
  try {
    if (await makeFrames(program, open, null)) {
      const frame = frameAt(program, open, session.facts.lengthMs);
      if (frame) drawScaled(session.picture, frame.rgba);
      session.drawn = true;
    } else if (pastSessions.stopped.has(open)) {
      inTurn(() => drawLastScreen(program, session));  // stopped for a chosen session: later
    }
  } finally {
    pastSessions.stopped.delete(open);
    program._trevola_history_close(open);
  }
}

function drawScaled(canvas, rgba) {
  const full = document.createElement('canvas');
  full.width = 320;
  full.height = 200;
  full.getContext('2d').putImageData(new ImageData(rgba, 320, 200), 0, 0);
  canvas.getContext('2d').drawImage(full, 0, 0, canvas.width, canvas.height);
}

// A kept session's journal: this tab's running one as far as it goes.
function sessionBytes(name) {
  const journal = Module.trevolaJournal;
  return name === journal.currentName() ? Promise.resolve(journal.currentBytes()) :
                                          journal.readSession(name);
}

// --- the chosen session ---

function closeChosen() {
  const chosen = pastSessions.chosen;
  pastSessions.chosen = null;
  pausePlaying();
  if (!chosen) return;
  const program = pastSessions.program;
  // Its replay ends at its next tick; the session is closed once it has.
  if (pastSessions.making === chosen.open) stopMaking();
  chosen.made.then(() => chosen.open && program._trevola_history_close(chosen.open));
}

async function chooseSession(session) {
  const program = await historyProgram();
  closeChosen();
  stopMaking();
  const chosen = {name: session.name, facts: session.facts, open: 0,
                  lengthMs: session.facts.lengthMs, shownAt: null};
  pastSessions.chosen = chosen;
  pastSessions.moment = chosen.lengthMs;
  showChosen(chosen);
  chosen.made = inTurn(() => makeChosenFrames(program, chosen), true);
}

function showChosen(chosen) {
  historyElement('history-chosen').hidden = false;
  historyElement('history-about').textContent = 'The session of ' + startText(chosen.facts) +
      ', ' + timeText(chosen.facts.workMs) + ' of work.';
  const slider = historyElement('history-slider');
  slider.max = String(chosen.lengthMs);
  slider.value = String(chosen.lengthMs);
  historyElement('history-progress').value = 0;
  historyElement('history-progress').hidden = false;
  for (const row of document.querySelectorAll('.history-session')) {
    row.setAttribute('aria-pressed', String(row.dataset.name === chosen.name));
  }
  showMoment();
}

async function makeChosenFrames(program, chosen) {
  if (pastSessions.chosen !== chosen) return;
  chosen.bytes = await sessionBytes(chosen.name);
  chosen.open = await openJournal(program, chosen.bytes);
  if (chosen.open === 0) {
    historyStatus('This session cannot be replayed.');
    return;
  }
  if (pastSessions.chosen !== chosen) return;
  const progress = historyElement('history-progress');
  await makeFrames(program, chosen.open, () => {
    progress.value = program._trevola_history_made_until(chosen.open) / (chosen.lengthMs || 1);
    showMoment();
  });
  pastSessions.stopped.delete(chosen.open);
  if (pastSessions.chosen !== chosen) return;
  chosen.replay = Object.assign({}, program.trevolaReplay);  // its slices, for the benchmark
  progress.value = 1;
  progress.hidden = true;
  chosen.framesDone = true;
  showMoment();
}

// Draws the moment shown: the screen of its kept frame, the pointer over it.
function showMoment() {
  const chosen = pastSessions.chosen;
  if (!chosen) return;
  historyElement('history-time').textContent =
      momentText(pastSessions.moment) + ' of ' + momentText(chosen.lengthMs);
  historyElement('history-slider').value = String(pastSessions.moment);
  if (!chosen.open) return;
  const frame = frameAt(pastSessions.program, chosen.open, pastSessions.moment);
  const pointer = historyElement('history-pointer').getContext('2d');
  pointer.clearRect(0, 0, 320, 200);
  chosen.shownAt = frame ? frame.at : null;
  if (!frame) return;
  historyElement('history-screen').getContext('2d').putImageData(
      new ImageData(frame.rgba, 320, 200), 0, 0);
  if (frame.pointer) pointer.putImageData(pastSessions.arrow, frame.pointer.x, frame.pointer.y);
}

function seekTo(ms) {
  pastSessions.moment = Math.min(Math.max(ms, 0), pastSessions.chosen.lengthMs);
  showMoment();
}

// --- playing ---

function pausePlaying() {
  pastSessions.playing = false;
  historyElement('history-play').textContent = 'Play';
}

function playStep(now) {
  const chosen = pastSessions.chosen;
  if (!pastSessions.playing || !chosen) return;
  const speed = Number(historyElement('history-speed').value);
  pastSessions.moment = pastSessions.program._trevola_history_played(
      pastSessions.moment, now - pastSessions.playedAt, speed, chosen.lengthMs);
  pastSessions.playedAt = now;
  showMoment();
  if (pastSessions.moment >= chosen.lengthMs) {
    pausePlaying();
    return;
  }
  requestAnimationFrame(playStep);
}

function togglePlaying() {
  const chosen = pastSessions.chosen;
  if (!chosen) return;
  if (pastSessions.playing) {
    pausePlaying();
    return;
  }
  if (pastSessions.moment >= chosen.lengthMs) pastSessions.moment = 0;
  pastSessions.playing = true;
  pastSessions.playedAt = performance.now();
  historyElement('history-play').textContent = 'Pause';
  requestAnimationFrame(playStep);
}

// --- what is done with the moment shown ---

// The moment shown, carried on from in this tab: a replay to there, then live.
// The old journal stays as it is; at the end it is the plain resume.
function carryOn() {
  const chosen = pastSessions.chosen;
  if (!chosen || chosen.shownAt === null) return;
  pausePlaying();
  const atEnd = pastSessions.moment >= chosen.lengthMs;
  const bytes = chosen.name === Module.trevolaJournal.currentName() ?
      Module.trevolaJournal.currentBytes() : chosen.bytes;
  resumeJournal(bytes, 'the session of ' + startText(chosen.facts) + ' at ' +
                           momentText(chosen.shownAt), chosen.name,
                atEnd ? null : chosen.shownAt);
}

function downloadMomentPicture() {
  const chosen = pastSessions.chosen;
  if (!chosen || chosen.shownAt === null) return;
  const program = pastSessions.program;
  const stem = chosen.name.replace(/\.trvj$/i, '');
  const made = program.ccall('trevola_history_picture_name', 'number', ['string', 'number'],
                             [stem + '.trvj', chosen.shownAt]);
  const name = program.UTF8ToString(made);
  program._free(made);
  historyElement('history-screen').toBlob(blob => blob.arrayBuffer().then(
      buffer => saveBytes(new Uint8Array(buffer), name)), 'image/png');
}

async function deleteChosen() {
  const chosen = pastSessions.chosen;
  if (!chosen) return;
  const journal = Module.trevolaJournal;
  if (ownSessions().includes(chosen.name) || await journal.isLive(chosen.name)) {
    historyStatus('This session is running in a tab: it can be deleted once it ended.');
    return;
  }
  if (!confirm('Delete the session of ' + startText(chosen.facts) + ' (' +
               timeText(chosen.facts.workMs) + ' of work) from this browser? This cannot be ' +
               'undone.')) {
    return;
  }
  try {
    await journal.removeSession(chosen.name);
  } catch (error) {
    historyStatus('The session was not deleted: the browser refused (' + error.name + ').');
    return;
  }
  closeChosen();
  historyElement('history-chosen').hidden = true;
  await refreshHistory();
  historyStatus('The session of ' + startText(chosen.facts) + ' was deleted.');
}

// --- a resume's progress (the Session section) ---

// The share of a resume's replay done, or null when it is over.
function showReplayProgress(done) {
  const bar = historyElement('replay-progress');
  bar.hidden = done === null;
  if (done !== null) bar.value = done;
}

function prepareHistory() {
  historyElement('history-refresh').addEventListener('click', refreshHistory);
  historyElement('history-slider').addEventListener('input', event => {
    pausePlaying();
    seekTo(Number(event.target.value));
  });
  historyElement('history-play').addEventListener('click', togglePlaying);
  historyElement('history-carry-on').addEventListener('click', carryOn);
  historyElement('history-picture').addEventListener('click', downloadMomentPicture);
  historyElement('history-delete').addEventListener('click', deleteChosen);
  historyElement('history-timelapse').addEventListener('click', downloadChosenTimeLapse);
}

// The chosen session's time-lapse, made as trevola-play --gif makes it.
async function downloadChosenTimeLapse() {
  const chosen = pastSessions.chosen;
  if (!chosen) return;
  const bytes = chosen.bytes || await sessionBytes(chosen.name);
  downloadTimeLapse({bytes: bytes, name: chosen.name}, 'history-timelapse',
                    'history-timelapse-status');
}

document.addEventListener('DOMContentLoaded', prepareHistory);
