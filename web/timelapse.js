'use strict';
// "Download the time-lapse": the animated GIF of a session, the one that
// `trevola-play --journal J --gif OUT` writes for its journal, made by the
// program's own code in a Web Worker (timelapse_worker.js), so the page keeps
// answering while the session replays. The session is the one chosen in the
// History section, else the one running (or ended), else the last one offered.

const timeLapseDefaults = {everyMs: 1000, scale: 1, fps: 10};

// Resolves to the GIF of the journal `bytes`; rejects with the reason it could
// not be made. `progress(atMs, endMs)` is told how far the replay is.
function makeTimeLapse(bytes, options, progress) {
  const asked = Object.assign({}, timeLapseDefaults, options, {journal: bytes});
  return new Promise((resolve, reject) => {
    const worker = new Worker('timelapse_worker.js');
    worker.onmessage = event => {
      const answer = event.data;
      if (answer.progress) {
        if (progress) progress(answer.progress.at, answer.progress.end);
        return;
      }
      worker.terminate();
      if (answer.gif) {
        resolve(answer.gif);
      } else {
        reject(new Error(answer.error));
      }
    };
    worker.onerror = event => {
      worker.terminate();
      reject(new Error(event.message || 'the program could not be loaded'));
    };
    worker.postMessage(asked);
  });
}

// The session to make a time-lapse of: {bytes, name}, or null when there is none.
function timeLapseSession() {
  const chosen = Module.trevolaChosenSession;
  if (chosen && chosen.bytes) return chosen;
  const journal = Module.trevolaJournal;
  const bytes = journal && journal.currentBytes();
  if (bytes) return {bytes: bytes, name: journal.currentName()};
  const last = Module.trevolaLastSession;
  return last && last.bytes ? {bytes: last.bytes, name: last.name} : null;
}

function minutesAndSecondsText(ms) {
  const seconds = Math.floor(ms / 1000);
  return Math.floor(seconds / 60) + ':' + String(seconds % 60).padStart(2, '0');
}

async function downloadTimeLapse(session, buttonId = 'download-timelapse',
                                 statusId = 'timelapse-status') {
  const button = document.getElementById(buttonId);
  const status = line => showLine(statusId, line);
  if (!session) {
    status('There is no session yet: the page keeps one from the first key or click.');
    return;
  }
  button.disabled = true;
  status('Making the time-lapse…');
  try {
    const gif = await makeTimeLapse(session.bytes, {}, (at, end) =>
        status('Making the time-lapse: ' + minutesAndSecondsText(at) + ' of ' +
               minutesAndSecondsText(end) + '…'));
    saveBytes(gif, (session.name || 'session').replace(/\.trvj$/, '') + '.gif');
    status('');
  } catch (error) {
    status('The time-lapse could not be made: ' + error.message + '.');
  } finally {
    button.disabled = false;
  }
}

function prepareTimeLapse() {
  document.getElementById('download-timelapse')
      .addEventListener('click', () => downloadTimeLapse(timeLapseSession()));
}
