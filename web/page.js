'use strict';
// The page around TREVOLA: the seed from the address (?seed=N), the list of
// the program's files with Download and Upload, files dropped on the page, and
// the full-screen button. The program itself draws, takes input and keeps its
// folder (web back-end); this script only reads and adds files there.

const trevolaFolder = '/trevola';
const largestUpload = 8 * 1024 * 1024;

var Module = {
  arguments: seedArguments(new URLSearchParams(location.search).get('seed')),
  onFilesChanged: listFiles,
  onFirstFrame: () => showStatus('Click the picture to use the keyboard.'),
  onAbort: what => showStatus('TREVOLA stopped after an internal error: ' + what),
  onProgramEnded: code =>
    showStatus(code === 0 ? 'TREVOLA has ended. Reload the page to start again.'
                          : 'TREVOLA ended after an error. Reload the page to start again.'),
};

// "--seed N" for a seed of whole or fractional seconds since midnight.
function seedArguments(seed) {
  return seed !== null && /^[0-9]{1,5}(\.[0-9]+)?$/.test(seed) ? ['--seed', seed] : [];
}

function showStatus(text) {
  document.getElementById('status').textContent = text;
}

function filePath(name) {
  return trevolaFolder + '/' + name;
}

function storedFiles() {
  const FS = Module.FS;
  return FS.readdir(trevolaFolder)
      .filter(name => FS.isFile(FS.stat(filePath(name)).mode))
      .sort()
      .map(name => ({name, size: FS.stat(filePath(name)).size}));
}

function listFiles() {
  const body = document.querySelector('#files tbody');
  body.replaceChildren();
  for (const file of storedFiles()) {
    const row = body.insertRow();
    row.insertCell().textContent = file.name;
    const size = row.insertCell();
    size.className = 'size';
    size.textContent = file.size;
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = 'Download';
    button.addEventListener('click', () => download(file.name));
    row.insertCell().append(button);
  }
}

function download(name) {
  const bytes = Module.FS.readFile(filePath(name));
  const url = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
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

async function upload(files) {
  if (!Module.FS) return;
  const refused = [];
  for (const file of files) {
    const name = dosName(file.name);
    if (name === null || file.size > largestUpload) {
      refused.push(file.name);
      continue;
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    Module.FS.writeFile(filePath(name), bytes);
  }
  Module.FS.syncfs(false, error => error && console.warn('TREVOLA: files not stored', error));
  listFiles();
  showStatus(refused.length === 0 ? 'Files added.'
                                  : 'Not added (needs an 8.3 name and at most 8 MB): ' +
                                        refused.join(', '));
  document.getElementById('stage').focus();
}

function enterFullScreen() {
  const stage = document.getElementById('stage');
  stage.requestFullscreen().catch(() => {});
  stage.focus();
}

function preparePage() {
  const stage = document.getElementById('stage');
  stage.addEventListener('contextmenu', event => event.preventDefault());
  stage.focus();
  document.getElementById('full-screen').addEventListener('click', enterFullScreen);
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

// The program stores its folder twice a second of its time; a reload right
// after a save still keeps the file.
addEventListener('pagehide', () => Module.FS && Module.FS.syncfs(false, () => {}));

document.addEventListener('DOMContentLoaded', preparePage);
