// The page's side of the web back-end (linked with --js-library): drawing the
// canvases, placing them, full screen, sleeping until input, and the folder in
// the browser's storage. The page's elements are #stage, #screen and #pointer.

mergeInto(LibraryManager.library, {
  // The program's folder: files in memory (the program reads and writes them
  // there) and each one also in the browser's IndexedDB, written and deleted
  // one file at a time, so tabs never write over each other's files. Other tabs
  // hear of every change on a BroadcastChannel. Without IndexedDB the folder is
  // kept in memory only, and kept is false. The page uses it as
  // Module.trevolaFiles.
  $TrevolaFolder__deps: ['$FS'],
  $TrevolaFolder: {
    path: '/trevola',
    // The database and its layout are those of emscripten's IDBFS, which kept
    // the folder before, so files stored then are still found.
    databaseName: '/trevola',
    databaseVersion: 21,
    storeName: 'FILE_DATA',
    fileMode: 0x81b6,  // a plain file, rw-rw-rw-
    database: null,
    kept: false,
    channel: null,
    storedOnce: false,  // the page asks to keep the storage at the first store
    restored: false,    // every stored file's contents are in memory
    restoreWaiters: [],
    touched: null,  // a Set of the DOS names this tab wrote or deleted since it started
    // The file the program reads at start-up, restored before anything else.
    startupName: 'TREVOLA.PIX',

    // DOS sees one name whatever its case.
    dosKey: function(name) {
      return name.toUpperCase();
    },
    hostPath: function(name) {
      return TrevolaFolder.path + '/' + name;
    },
    // The save's new file beside its target.
    isSaveCopy: function(name) {
      return name.endsWith('.trevola-tmp');
    },
    // The folder's files: [{name, size}] sorted by DOS name; a save's new file
    // is not one until it takes its name.
    list: function() {
      const folder = TrevolaFolder;
      return FS.readdir(folder.path)
          .filter(name => !folder.isSaveCopy(name))
          .filter(name => FS.isFile(FS.stat(folder.hostPath(name)).mode))
          .map(name => ({name: name, size: FS.stat(folder.hostPath(name)).size}))
          .sort((a, b) => folder.dosKey(a.name) < folder.dosKey(b.name) ? -1 : 1);
    },
    // The name in the folder that DOS sees as `name`, or null.
    find: function(name) {
      const key = TrevolaFolder.dosKey(name);
      const found = TrevolaFolder.list().find(file => TrevolaFolder.dosKey(file.name) === key);
      return found ? found.name : null;
    },
    read: function(name) {
      return FS.readFile(TrevolaFolder.hostPath(name));
    },

    open: function() {
      return new Promise(resolve => {
        let request;
        try {
          request = indexedDB.open(TrevolaFolder.databaseName, TrevolaFolder.databaseVersion);
        } catch (error) {
          resolve(null);  // no IndexedDB at all, or refused outright
          return;
        }
        request.onupgradeneeded = () => {
          const database = request.result;
          if (!database.objectStoreNames.contains(TrevolaFolder.storeName)) {
            database.createObjectStore(TrevolaFolder.storeName);
          }
        };
        request.onsuccess = () => {
          request.result.onclose = TrevolaFolder.lost;
          resolve(request.result);
        };
        request.onerror = () => resolve(null);
        request.onblocked = () => resolve(null);
      });
    },
    // The browser closed the database (its data for the page was cleared): it
    // is opened again, and what is in memory follows what is stored.
    lost: function() {
      TrevolaFolder.database = null;
      return TrevolaFolder.openAgain(5).then(database => {
        TrevolaFolder.database = database;
        TrevolaFolder.kept = database !== null;
        const keep = database ? TrevolaFolder.storedKeys() : Promise.resolve(new Set());
        return keep.then(stored => {
          for (const file of TrevolaFolder.list()) {
            if (!stored.has(TrevolaFolder.dosKey(file.name))) FS.unlink(TrevolaFolder.hostPath(file.name));
          }
          if (Module.onFilesChanged) Module.onFilesChanged();
          if (Module.onStorageLost) Module.onStorageLost(database !== null);
        });
      });
    },
    // While the browser still clears the data the database cannot be opened:
    // a few more tries, a quarter of a second apart.
    openAgain: function(tries) {
      return TrevolaFolder.open().then(database => {
        if (database || tries <= 1) return database;
        return new Promise(resolve => setTimeout(resolve, 250))
            .then(() => TrevolaFolder.openAgain(tries - 1));
      });
    },
    transaction: function(mode, work) {
      return new Promise((resolve, reject) => {
        const transaction = TrevolaFolder.database.transaction(TrevolaFolder.storeName, mode);
        const store = transaction.objectStore(TrevolaFolder.storeName);
        let result;
        transaction.oncomplete = () => resolve(result);
        transaction.onerror = transaction.onabort = () =>
            reject(transaction.error || new Error('the store was not committed'));
        try {
          work(store, value => result = value);
        } catch (error) {
          try {
            transaction.abort();
          } catch (ignored) {
          }
          reject(error);
        }
      });
    },
    // The DOS names of the stored files.
    storedKeys: function() {
      return TrevolaFolder.transaction('readonly', (store, done) => {
        const keys = store.getAllKeys();
        keys.onsuccess = () => done(new Set(
            keys.result.map(key => TrevolaFolder.dosKey(String(key).split('/').pop()))));
      });
    },
    // Every stored record: [{key, name, value}] with the file's name in the folder.
    records: function() {
      return TrevolaFolder.transaction('readonly', (store, done) => {
        const keys = store.getAllKeys();
        const values = store.getAll();
        values.onsuccess = () => done(keys.result.map(
            (key, i) => ({key: key, name: String(key).split('/').pop(), value: values.result[i]})));
      });
    },
    // Stores one file under its name and deletes any stored name DOS sees as the
    // same; resolves once committed.
    store: function(name, bytes) {
      TrevolaFolder.touched.add(TrevolaFolder.dosKey(name));
      if (!TrevolaFolder.database) return Promise.resolve();
      const key = TrevolaFolder.dosKey(name);
      return TrevolaFolder.reopenedOnce(() => TrevolaFolder.put(name, key, bytes)).then(() => {
        if (TrevolaFolder.storedOnce) return;
        TrevolaFolder.storedOnce = true;
        if (Module.onFirstStore) Module.onFirstStore();
      });
    },
    // Work on the database, tried once more after opening it again when the
    // browser had closed it without a word.
    reopenedOnce: function(work) {
      return work().catch(error => {
        if (!error || error.name !== 'InvalidStateError') throw error;
        return TrevolaFolder.lost().then(() => {
          if (!TrevolaFolder.database) throw error;
          return work();
        });
      });
    },
    put: function(name, key, bytes) {
      return TrevolaFolder.transaction('readwrite', store => {
        const record = {timestamp: new Date(), mode: TrevolaFolder.fileMode, contents: bytes};
        const keys = store.getAllKeys();
        keys.onsuccess = () => {
          for (const old of keys.result) {
            const oldName = String(old).split('/').pop();
            if (TrevolaFolder.dosKey(oldName) === key && oldName !== name) store.delete(old);
          }
          store.put(record, TrevolaFolder.hostPath(name));
        };
      });
    },
    unstore: function(name) {
      TrevolaFolder.touched.add(TrevolaFolder.dosKey(name));
      if (!TrevolaFolder.database) return Promise.resolve();
      const key = TrevolaFolder.dosKey(name);
      return TrevolaFolder.transaction('readwrite', store => {
        const keys = store.getAllKeys();
        keys.onsuccess = () => {
          for (const old of keys.result) {
            if (TrevolaFolder.dosKey(String(old).split('/').pop()) === key) store.delete(old);
          }
        };
      });
    },
    // In memory, `name` replaces whatever DOS sees as the same name.
    placeInMemory: function(name, bytes, timestamp) {
      const old = TrevolaFolder.find(name);
      if (old !== null && old !== name) FS.unlink(TrevolaFolder.hostPath(old));
      const path = TrevolaFolder.hostPath(name);
      FS.writeFile(path, bytes);
      if (timestamp) FS.utime(path, timestamp.getTime(), timestamp.getTime());
    },
    removeFromMemory: function(name) {
      const old = TrevolaFolder.find(name);
      if (old !== null) FS.unlink(TrevolaFolder.hostPath(old));
    },
    changed: function(name) {
      if (TrevolaFolder.channel) TrevolaFolder.channel.postMessage({name: name});
      if (Module.onFilesChanged) Module.onFilesChanged();
    },
    // For the page: stored first, then in memory, then the other tabs are told.
    add: function(name, bytes) {
      return TrevolaFolder.store(name, bytes).then(() => {
        TrevolaFolder.placeInMemory(name, bytes);
        TrevolaFolder.changed(name);
      });
    },
    remove: function(name) {
      return TrevolaFolder.unstore(name).then(() => {
        TrevolaFolder.removeFromMemory(name);
        TrevolaFolder.changed(name);
      });
    },

    // Of stored records whose names DOS sees as one, the newest; none that a
    // write cut short left.
    newest: function(records) {
      const newest = new Map();
      for (const record of records) {
        if (!record.value || !FS.isFile(record.value.mode)) continue;
        if (TrevolaFolder.isSaveCopy(record.name)) continue;
        const key = TrevolaFolder.dosKey(record.name);
        const known = newest.get(key);
        if (!known || known.value.timestamp < record.value.timestamp) newest.set(key, record);
      }
      return newest;
    },
    place: function(records) {
      for (const record of TrevolaFolder.newest(records).values()) {
        // This tab's own write is newer.
        if (TrevolaFolder.touched.has(TrevolaFolder.dosKey(record.name))) continue;
        TrevolaFolder.placeInMemory(record.name, record.value.contents, record.value.timestamp);
      }
    },
    // The file the program reads at start-up first; the others while the
    // program shows its first frames (WebFolder waits for them before it goes
    // on). Resolves once the start-up file is in memory.
    restore: function() {
      const first = TrevolaFolder.transaction('readonly', (store, done) => {
        const keys = store.getAllKeys();
        keys.onsuccess = () => {
          const wanted = keys.result.filter(key => TrevolaFolder.dosKey(
              String(key).split('/').pop()) === TrevolaFolder.startupName);
          const found = [];
          done(found);
          for (const key of wanted) {
            const request = store.get(key);
            request.onsuccess = () => found.push(
                {key: key, name: String(key).split('/').pop(), value: request.result});
          }
        };
      });
      return first.then(found => {
        TrevolaFolder.place(found);
        TrevolaFolder.records()
            .then(TrevolaFolder.place)
            .catch(error => console.warn('TREVOLA: the stored files could not be read', error))
            .finally(TrevolaFolder.restoredAll);
      });
    },
    restoredAll: function() {
      TrevolaFolder.restored = true;
      if (Module.onFilesChanged) Module.onFilesChanged();
      TrevolaFolder.restoreWaiters.splice(0).forEach(wakeUp => wakeUp());
    },
    // Another tab changed `name`: take the stored file, or its absence, over.
    refresh: function(name) {
      const key = TrevolaFolder.dosKey(name);
      return TrevolaFolder.records().then(records => {
        const stored = records.find(record => TrevolaFolder.dosKey(record.name) === key);
        if (stored) {
          TrevolaFolder.placeInMemory(stored.name, stored.value.contents, stored.value.timestamp);
        } else {
          TrevolaFolder.removeFromMemory(name);
        }
        if (Module.onFilesChanged) Module.onFilesChanged();
      });
    },
    start: function() {
      TrevolaFolder.touched = new Set();
      FS.mkdir(TrevolaFolder.path);
      Module.trevolaFiles = TrevolaFolder;
      return TrevolaFolder.open()
          .then(database => {
            TrevolaFolder.database = database;
            return database ? TrevolaFolder.restore() : null;
          })
          .then(() => {
            TrevolaFolder.kept = TrevolaFolder.database !== null;
            if (TrevolaFolder.kept && typeof BroadcastChannel === 'function') {
              TrevolaFolder.channel = new BroadcastChannel('trevola-files');
              TrevolaFolder.channel.onmessage = event => TrevolaFolder.refresh(event.data.name);
            }
          })
          .catch(error => {
            console.warn('TREVOLA: the stored files could not be read', error);
            TrevolaFolder.database = null;
            TrevolaFolder.kept = false;
          })
          .then(() => {
            if (!TrevolaFolder.database) TrevolaFolder.restoredAll();
          });
    },
  },

  // The session journals, in an IndexedDB database apart from the folder's:
  // each block the program writes is a record of its own under [session,
  // number], put without the program waiting for it; the sessions are listed
  // in a store of their own. A session is stored from its first input on,
  // when the program makes its journal (begin), so reloads without input push
  // no work out; the newest 20
  // are kept, and never a session live in some tab. A tab holds a Web Lock
  // for each session it runs, and for the one it resumes, while it runs: so
  // other tabs neither offer nor delete it. The running session's blocks are
  // also kept here, for Download and for a resume after "q". The page uses it
  // as Module.trevolaJournal.
  $TrevolaJournal: {
    databaseName: 'trevola-journal',
    databaseVersion: 1,
    kept: 20,
    lockPrefix: 'trevola-session ',
    database: null,
    current: null,      // {name, blocks: [Uint8Array], stored}
    candidates: [],     // stored sessions not live in a tab, newest first
    previous: null,     // {name, bytes}: the candidate read last
    chosen: null,       // the journal to resume, set by the page
    chosenName: null,   // its name when it is a stored session, set by the page
    chosenAbout: null,  // what the page calls it in messages, set by the page
    chosenAt: null,     // the moment to carry on from, in ms of session time, set by the page
    resumed: null,      // the stored session the running one resumes
    holds: [],          // this tab's Web Locks: [{release, ended}]
    pending: 0,         // blocks handed to the browser and not yet committed
    settledWaiters: [],
    storeFailed: false,

    open: function() {
      return new Promise(resolve => {
        let request;
        try {
          request = indexedDB.open(TrevolaJournal.databaseName, TrevolaJournal.databaseVersion);
        } catch (error) {
          resolve(null);
          return;
        }
        request.onupgradeneeded = () => {
          request.result.createObjectStore('sessions');
          request.result.createObjectStore('blocks');
        };
        request.onsuccess = () => {
          request.result.onclose = TrevolaJournal.lost;
          resolve(request.result);
        };
        request.onerror = () => resolve(null);
        request.onblocked = () => resolve(null);
      });
    },
    // The browser closed the database (its data for the page was cleared): the
    // running session, whose first blocks went with it, is kept in memory only;
    // the next run is stored again.
    lost: function() {
      TrevolaJournal.database = null;
      if (TrevolaJournal.current) TrevolaJournal.current.stored = false;
      setTimeout(() => TrevolaJournal.open().then(database => TrevolaJournal.database = database),
                 500);
    },
    transaction: function(mode, work) {
      return new Promise((resolve, reject) => {
        const transaction = TrevolaJournal.database.transaction(['sessions', 'blocks'], mode);
        let result;
        transaction.oncomplete = () => resolve(result);
        transaction.onerror = transaction.onabort = () =>
            reject(transaction.error || new Error('the journal was not committed'));
        try {
          work(transaction.objectStore('sessions'), transaction.objectStore('blocks'),
               value => result = value);
        } catch (error) {
          try {
            transaction.abort();
          } catch (ignored) {
          }
          reject(error);
        }
      });
    },
    blocksOf: function(name) {
      return IDBKeyRange.bound([name, 0], [name, Infinity]);
    },
    joined: function(blocks) {
      const bytes = new Uint8Array(blocks.reduce((size, block) => size + block.length, 0));
      let at = 0;
      for (const block of blocks) {
        bytes.set(block, at);
        at += block.length;
      }
      return bytes;
    },
    // The running session's journal so far (the last ended one after "q").
    currentBytes: function() {
      return TrevolaJournal.current ? TrevolaJournal.joined(TrevolaJournal.current.blocks) : null;
    },
    currentName: function() {
      return TrevolaJournal.current ? TrevolaJournal.current.name : null;
    },
    // Whether the journal outlasts a reload, for the page's Session text.
    told: function() {
      const kept = TrevolaJournal.database !== null && !TrevolaJournal.storeFailed;
      if (Module.onJournalKept) Module.onJournalKept(kept);
    },
    failed: function(error) {
      if (TrevolaJournal.storeFailed) return;
      TrevolaJournal.storeFailed = true;
      console.warn('TREVOLA: the session journal could not be stored', error);
      if (Module.onJournalMessage) {
        Module.onJournalMessage('The browser refused to store the session journal (' +
                                (error && error.name) + '): this session can be resumed ' +
                                'until the page is closed, not after a reload.');
      }
      TrevolaJournal.told();
    },

    // The sessions some tab runs or resumes now; null when that cannot be known.
    liveNames: function() {
      const prefix = TrevolaJournal.lockPrefix;
      if (!navigator.locks) return Promise.resolve(new Set());
      return navigator.locks.query()
          .then(state => new Set(state.held.map(lock => lock.name)
                                     .filter(name => name.startsWith(prefix))
                                     .map(name => name.slice(prefix.length))))
          .catch(() => null);
    },
    // Resolves to whether some tab runs or resumes `name` now.
    isLive: function(name) {
      return TrevolaJournal.liveNames().then(live => live !== null && live.has(name));
    },
    // Marks `name` live in this tab until end(); the browser lets go of it
    // when the tab closes.
    hold: function(name) {
      if (!navigator.locks) return;
      const held = {release: null, ended: false};
      TrevolaJournal.holds.push(held);
      navigator.locks
          .request(TrevolaJournal.lockPrefix + name,
                   () => held.ended ? null : new Promise(release => held.release = release))
          .catch(error => console.warn('TREVOLA: a session could not be marked live', error));
    },
    storedNames: function() {
      return TrevolaJournal.transaction('readonly', (sessions, blocks, done) => {
        const names = sessions.getAllKeys();
        names.onsuccess = () => done(names.result.map(String).sort());
      });
    },
    // The stored sessions that may be offered, newest first: none live in a tab.
    findCandidates: function() {
      return Promise.all([TrevolaJournal.storedNames(), TrevolaJournal.liveNames()])
          .then(([names, live]) => names.reverse().filter(name => !live || !live.has(name)));
    },
    // Resolves to the stored session `name` read whole.
    readSession: function(name) {
      return TrevolaJournal.transaction('readonly', (sessions, blocks, done) => {
        const stored = blocks.getAll(TrevolaJournal.blocksOf(name));
        stored.onsuccess = () => done(TrevolaJournal.joined(stored.result));
      });
    },
    // Deletes the stored session `name`; resolves once committed.
    removeSession: function(name) {
      return TrevolaJournal.transaction('readwrite', (sessions, blocks) => {
        sessions.delete(name);
        blocks.delete(TrevolaJournal.blocksOf(name));
      });
    },
    // Reads the candidate `index` whole into previous; resolves to whether it could.
    readCandidate: function(index) {
      const name = TrevolaJournal.candidates[index];
      TrevolaJournal.previous = null;
      if (name === undefined || !TrevolaJournal.database) return Promise.resolve(false);
      return TrevolaJournal.readSession(name)
          .then(bytes => {
            TrevolaJournal.previous = {name: name, bytes: bytes};
            return true;
          })
          .catch(error => {
            console.warn('TREVOLA: the session ' + name + ' could not be read', error);
            return false;
          });
    },
    start: function() {
      Module.trevolaJournal = TrevolaJournal;
      return TrevolaJournal.open()
          .then(database => {
            TrevolaJournal.database = database;
            return database ? TrevolaJournal.findCandidates() : [];
          })
          .then(names => TrevolaJournal.candidates = names)
          .catch(error => {
            console.warn('TREVOLA: the stored session journals could not be read', error);
            TrevolaJournal.database = null;
          })
          .then(TrevolaJournal.told);
    },
    // A run of the program begins, with no journal until its first input; a
    // resume holds the stored session it resumes live in this tab until end().
    run: function(resumesChosen) {
      TrevolaJournal.current = null;
      TrevolaJournal.resumed = resumesChosen ? TrevolaJournal.chosenName : null;
      if (TrevolaJournal.resumed) TrevolaJournal.hold(TrevolaJournal.resumed);
    },
    // The run's journal is made, at its first input: stored from now on and
    // live in this tab until end(); the oldest beyond the newest 20 go.
    begin: function(name) {
      const current = {name: name, blocks: [], stored: TrevolaJournal.storing()};
      TrevolaJournal.current = current;
      TrevolaJournal.hold(name);
      if (!current.stored) return;
      TrevolaJournal.track(TrevolaJournal.transaction(
          'readwrite', sessions => sessions.put({started: new Date()}, name)));
      TrevolaJournal.track(TrevolaJournal.liveNames().then(TrevolaJournal.prune));
    },
    end: function() {
      for (const held of TrevolaJournal.holds) {
        held.ended = true;
        if (held.release) held.release();
      }
      TrevolaJournal.holds = [];
      TrevolaJournal.resumed = null;
    },
    storing: function() {
      return Boolean(TrevolaJournal.database) && !TrevolaJournal.storeFailed;
    },
    // Deletes the oldest sessions beyond the newest 20, but none that some
    // tab runs or resumes; nothing when those are not known.
    prune: function(live) {
      if (!live) return null;
      const own = [TrevolaJournal.currentName(), TrevolaJournal.resumed];
      return TrevolaJournal.transaction('readwrite', (sessions, blocks) => {
        const names = sessions.getAllKeys();
        names.onsuccess = () => {
          const stored = names.result.map(String).sort();
          const old = stored.slice(0, Math.max(0, stored.length - TrevolaJournal.kept));
          for (const gone of old.filter(name => !live.has(name) && !own.includes(name))) {
            sessions.delete(gone);
            blocks.delete(TrevolaJournal.blocksOf(gone));
          }
        };
      });
    },
    append: function(bytes) {
      const current = TrevolaJournal.current;
      current.blocks.push(bytes);
      if (!current.stored || !TrevolaJournal.storing()) return;
      const number = current.blocks.length - 1;
      TrevolaJournal.track(TrevolaJournal.transaction(
          'readwrite', (sessions, blocks) => blocks.put(bytes, [current.name, number])));
    },
    track: function(committed) {
      TrevolaJournal.pending += 1;
      committed.catch(TrevolaJournal.failed).finally(() => {
        TrevolaJournal.pending -= 1;
        if (TrevolaJournal.pending > 0) return;
        const waiters = TrevolaJournal.settledWaiters;
        TrevolaJournal.settledWaiters = [];
        waiters.forEach(wakeUp => wakeUp());
      });
    },
    // Resolves once every block handed to the browser is committed (or refused).
    settled: function() {
      if (TrevolaJournal.pending === 0) return Promise.resolve();
      return new Promise(resolve => TrevolaJournal.settledWaiters.push(resolve));
    },
  },

  // Only the area is copied into the canvas, and at most once a frame of the
  // display: areas presented before the browser draws again are joined. The
  // first screen is drawn at once. The canvas is opaque, so the browser blends
  // nothing under it, and desynchronized: where the browser can, it shows the
  // canvas's changes without drawing the whole page again.
  trevola_present_screen: function(rgba, x, y, width, height) {
    const screen = Module.trevolaScreen;
    if (!screen) {
      const context = document.getElementById('screen').getContext(
          '2d', {alpha: false, desynchronized: true});
      Module.trevolaScreen = {context: context, rgba: rgba, area: [x, y, x + width, y + height]};
      Module.trevolaDrawScreen();
      return;
    }
    screen.rgba = rgba;
    if (screen.area) {
      const [left, top, right, bottom] = screen.area;
      screen.area = [Math.min(left, x), Math.min(top, y), Math.max(right, x + width),
                     Math.max(bottom, y + height)];
    } else {
      screen.area = [x, y, x + width, y + height];
      requestAnimationFrame(Module.trevolaDrawScreen);
    }
  },

  // The pointer's canvas is transparent but for the arrow. Between frames the
  // arrow follows the browser's pointer at once (trevolaPointerMoved), where the
  // mouse driver will put it; the program's own frame confirms it.
  trevola_present_pointer: function(visible, x, y, rgba, width, height) {
    const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    Module.trevolaPointer = {visible: visible, arrow: new ImageData(pixels.slice(), width, height)};
    Module.trevolaDrawPointer(x, y);
  },

  trevola_page_hidden: function() {
    return document.visibilityState === 'hidden';
  },

  trevola_first_frame: function() {
    Module.firstFrameMs = performance.now();
    if (Module.onFirstFrame) Module.onFirstFrame();
  },

  // The stage's client rectangle inside its padding, where the focus ring is
  // drawn, and that padding's left and top.
  $trevolaStageInside: function() {
    const stage = document.getElementById('stage');
    const r = stage.getBoundingClientRect();
    const style = getComputedStyle(stage);
    const left = parseFloat(style.paddingLeft) || 0;
    const top = parseFloat(style.paddingTop) || 0;
    const right = parseFloat(style.paddingRight) || 0;
    const bottom = parseFloat(style.paddingBottom) || 0;
    return {left: r.left + left, top: r.top + top, width: r.width - left - right,
            height: r.height - top - bottom, padLeft: left, padTop: top};
  },

  // Writes the stage's client rectangle inside its padding (left, top, width,
  // height) and whether the page asks for whole-number scaling to box.
  trevola_stage_box__deps: ['$trevolaStageInside'],
  trevola_stage_box: function(box) {
    const r = trevolaStageInside();
    const sharp = document.body.classList.contains('sharp') ? 1 : 0;
    HEAP32.set(
        [Math.round(r.left), Math.round(r.top), Math.floor(r.width), Math.floor(r.height), sharp],
        box >> 2);
  },

  // (x, y) is measured from the stage's inside, as trevola_stage_box gave it.
  trevola_place_canvases__deps: ['$trevolaStageInside'],
  trevola_place_canvases: function(x, y, width, height) {
    const inside = trevolaStageInside();
    for (const id of ['screen', 'pointer']) {
      const style = document.getElementById(id).style;
      style.left = inside.padLeft + x + 'px';
      style.top = inside.padTop + y + 'px';
      style.width = width + 'px';
      style.height = height + 'px';
    }
    Module.trevolaShown = {x: Math.round(inside.left) + x, y: Math.round(inside.top) + y,
                           width: width, height: height};
  },

  trevola_toggle_full_screen: function() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else {
      document.getElementById('stage').requestFullscreen().catch(() => {});
    }
  },

  trevola_focus_stage: function() {
    document.getElementById('stage').focus();
  },

  trevola_stage_has_focus: function() {
    return document.activeElement === document.getElementById('stage') ? 1 : 0;
  },

  // Resumes the program after `millis`, or at once when input arrives.
  trevola_sleep_until_input: function(millis) {
    Asyncify.handleSleep(wakeUp => {
      const timer = setTimeout(() => {
        Module.trevolaWake = null;
        wakeUp();
      }, millis);
      Module.trevolaWake = () => {
        Module.trevolaWake = null;
        clearTimeout(timer);
        wakeUp();
      };
    });
  },

  // Called from the input handlers, which run compiled code: the program
  // resumes once they have returned.
  trevola_wake: function() {
    if (Module.trevolaWake) queueMicrotask(() => Module.trevolaWake && Module.trevolaWake());
  },

  trevola_seconds_since_midnight: function() {
    const d = new Date();
    return d.getHours() * 3600 + d.getMinutes() * 60 + d.getSeconds() + d.getMilliseconds() / 1000;
  },

  // Also sets up what the page needs before the program's first frame: the
  // pointer that follows the browser's at once, and the wake-up when the page
  // is shown again.
  trevola_restore_folder__deps: ['$TrevolaFolder', '$TrevolaJournal'],
  trevola_restore_folder: function() {
    Module.trevolaDrawScreen = () => {
      const screen = Module.trevolaScreen;
      if (!screen.area) return;
      const [left, top, right, bottom] = screen.area;
      screen.area = null;
      const pixels = new Uint8ClampedArray(HEAPU8.buffer, screen.rgba, 320 * 200 * 4);
      screen.context.putImageData(new ImageData(pixels, 320, 200), 0, 0, left, top, right - left,
                                  bottom - top);
    };
    Module.trevolaDrawPointer = (x, y) => {
      const context = document.getElementById('pointer').getContext('2d');
      context.clearRect(0, 0, 320, 200);
      const pointer = Module.trevolaPointer;
      if (pointer && pointer.visible) context.putImageData(pointer.arrow, x, y);
    };
    // The screen pixel under a client point, clamped, as the back-end maps it.
    const screenPixel = (client, start, length, pixels) => {
      const at = Math.trunc(((2 * (Math.trunc(client) - start) + 1) * pixels) / (2 * length));
      return Math.min(Math.max(at, 0), pixels - 1);
    };
    document.addEventListener('mousemove', event => {
      const shown = Module.trevolaShown;
      if (!shown || !Module.trevolaPointer || shown.width <= 0) return;
      Module.trevolaDrawPointer(screenPixel(event.clientX, shown.x, shown.width, 320),
                                screenPixel(event.clientY, shown.y, shown.height, 200));
    });
    document.addEventListener('visibilitychange', () => Module.trevolaWake && Module.trevolaWake());
    Asyncify.handleSleep(wakeUp => {
      Promise.all([TrevolaFolder.start(), TrevolaJournal.start()]).then(() => {
        if (Module.onFilesChanged) Module.onFilesChanged();
        wakeUp();
      });
    });
  },

  trevola_folder_restored__deps: ['$TrevolaFolder'],
  trevola_folder_restored: function() {
    return TrevolaFolder.restored ? 1 : 0;
  },

  // Resumes the program once every stored file is in memory.
  trevola_wait_for_folder__deps: ['$TrevolaFolder'],
  trevola_wait_for_folder: function() {
    Asyncify.handleSleep(wakeUp => {
      if (TrevolaFolder.restored) {
        wakeUp();
      } else {
        TrevolaFolder.restoreWaiters.push(wakeUp);
      }
    });
  },

  // 0 once the browser committed the file, 1 when the browser's storage is
  // full, 2 when it failed otherwise.
  trevola_store_file__deps: ['$TrevolaFolder'],
  trevola_store_file: function(path, bytes, size) {
    const name = UTF8ToString(path).split('/').pop();
    const copy = HEAPU8.slice(bytes, bytes + size);
    return Asyncify.handleSleep(wakeUp => {
      TrevolaFolder.store(name, copy).then(
          () => {
            // The program renames its new file into place after this returns.
            setTimeout(() => TrevolaFolder.changed(name), 0);
            wakeUp(0);
          },
          error => {
            console.warn('TREVOLA: ' + name + ' could not be stored', error);
            wakeUp(error && error.name === 'QuotaExceededError' ? 1 : 2);
          });
    });
  },

  trevola_report_input: function(keysWaiting, eventsQueued) {
    Module.trevolaInput = {keysWaiting: keysWaiting, eventsQueued: eventsQueued};
  },

  // Keys left in the buffer stay there: the program takes no more input, and
  // its event handlers go, so the next run registers its own.
  trevola_report_end__deps: ['$JSEvents'],
  trevola_report_end: function(exitCode) {
    JSEvents.removeAllEventListeners();
    Module.trevolaInput = null;
    Module.trevolaExitCode = exitCode;
    Module.trevolaPointer = null;
    if (Module.onProgramEnded) Module.onProgramEnded(exitCode);
  },

  // Waits until the page asks for the program again: 1 to start again, 2 to
  // resume from the session journal. A run the page ended to resume a journal
  // (trevolaLeaveFor) goes on with that at once.
  trevola_wait_for_start: function() {
    return Asyncify.handleSleep(wakeUp => {
      Module.trevolaStart = choice => {
        Module.trevolaStart = null;
        Module.trevolaExitCode = undefined;
        Module.firstFrameMs = undefined;
        wakeUp(choice);
      };
      const leftFor = Module.trevolaLeaveFor;
      if (leftFor) {
        Module.trevolaLeaveFor = 0;
        setTimeout(() => Module.trevolaStart(leftFor), 0);
      }
    });
  },

  // Whether the page asked the running program to end (to resume a journal).
  trevola_leave_requested: function() {
    return Module.trevolaLeaveFor ? 1 : 0;
  },

  trevola_journal_run__deps: ['$TrevolaJournal'],
  trevola_journal_run: function(resumesChosen) {
    TrevolaJournal.run(resumesChosen !== 0);
  },

  trevola_journal_begin__deps: ['$TrevolaJournal'],
  trevola_journal_begin: function(name) {
    TrevolaJournal.begin(UTF8ToString(name));
  },

  trevola_journal_end__deps: ['$TrevolaJournal'],
  trevola_journal_end: function() {
    TrevolaJournal.end();
  },

  // What the page calls the chosen journal, as a string the program frees; null when unnamed.
  trevola_journal_chosen_name__deps: ['$TrevolaJournal', 'malloc'],
  trevola_journal_chosen_name: function() {
    const about = TrevolaJournal.chosenAbout;
    if (!about) return 0;
    const size = lengthBytesUTF8(about) + 1;
    const copy = _malloc(size);
    stringToUTF8(about, copy, size);
    return copy;
  },

  // The stored sessions that may be offered, newest first; the candidate
  // `index` is read into TrevolaJournal.previous (1), or could not be (0).
  trevola_journal_candidates__deps: ['$TrevolaJournal'],
  trevola_journal_candidates: function() {
    return TrevolaJournal.candidates.length;
  },
  trevola_journal_read_candidate__deps: ['$TrevolaJournal'],
  trevola_journal_read_candidate: function(index) {
    return Asyncify.handleSleep(wakeUp => {
      TrevolaJournal.readCandidate(index).then(read => wakeUp(read ? 1 : 0));
    });
  },

  trevola_journal_append__deps: ['$TrevolaJournal'],
  trevola_journal_append: function(bytes, size) {
    TrevolaJournal.append(HEAPU8.slice(bytes, bytes + size));
  },

  trevola_journal_sync__deps: ['$TrevolaJournal'],
  trevola_journal_sync: function() {
    Asyncify.handleSleep(wakeUp => {
      TrevolaJournal.settled().then(() => wakeUp());
    });
  },

  // A copy in the program's memory (malloc) of the chosen journal (0) or of
  // the candidate read last (1), its size at `size`; null when none.
  trevola_journal_bytes__deps: ['$TrevolaJournal', 'malloc'],
  trevola_journal_bytes: function(which, size) {
    const journal = TrevolaJournal;
    const bytes = which === 0 ? journal.chosen : (journal.previous && journal.previous.bytes);
    HEAP32[size >> 2] = 0;
    if (!bytes || bytes.length === 0) return 0;
    const copy = _malloc(bytes.length);
    HEAPU8.set(bytes, copy);
    HEAP32[size >> 2] = bytes.length;
    return copy;
  },

  trevola_journal_offer__deps: ['$TrevolaJournal'],
  trevola_journal_offer: function(about) {
    Module.trevolaLastSession = {about: UTF8ToString(about), bytes: TrevolaJournal.previous.bytes,
                                 name: TrevolaJournal.previous.name};
    if (Module.onLastSession) Module.onLastSession(Module.trevolaLastSession);
  },

  trevola_journal_resumable__deps: ['$TrevolaJournal'],
  trevola_journal_resumable: function(resumable) {
    Module.trevolaJournalAvailable = () => resumable !== 0 && TrevolaJournal.current !== null &&
                                           TrevolaJournal.current.blocks.length > 0;
  },

  trevola_journal_chosen_at__deps: ['$TrevolaJournal'],
  trevola_journal_chosen_at: function() {
    const at = TrevolaJournal.chosenAt;
    return typeof at === 'number' && at >= 0 ? at : -1;
  },

  // A replay run in slices (replay_slices.h). Each slice is timed with
  // performance.now, from the replay's start or the end of the pause before
  // it; Module.trevolaReplay keeps the count, the longest and the whole time,
  // and Module.onReplayProgress hears the share done at each pause. Between
  // two slices the page runs what waits: after a timer of 0 ms, which takes
  // its turn with the page's other timers (the live program's among them); in
  // a hidden tab, whose timers the browser slows to one a second, after a
  // message on a channel of its own.
  $trevolaReplayTimes: function(now) {
    const replay = Module.trevolaReplay;
    const slice = now - replay.sliceStart;
    replay.slices += 1;
    replay.longestSliceMs = Math.max(replay.longestSliceMs, slice);
  },
  trevola_replay_begin: function() {
    const now = performance.now();
    Module.trevolaReplay = {startMs: now, sliceStart: now, slices: 0, longestSliceMs: 0,
                            endMs: null};
    if (Module.onReplayProgress) Module.onReplayProgress(0);
  },
  trevola_replay_pause__deps: ['$trevolaReplayTimes'],
  trevola_replay_pause: function(done) {
    return Asyncify.handleSleep(wakeUp => {
      trevolaReplayTimes(performance.now());
      if (Module.onReplayProgress) Module.onReplayProgress(done);
      const goOn = () => {
        Module.trevolaReplay.sliceStart = performance.now();
        wakeUp();
      };
      if (document.visibilityState !== 'hidden') {
        setTimeout(goOn, 0);
        return;
      }
      const channel = new MessageChannel();
      channel.port1.onmessage = () => {
        channel.port1.close();
        goOn();
      };
      channel.port2.postMessage(null);
    });
  },
  trevola_replay_end__deps: ['$trevolaReplayTimes'],
  trevola_replay_end: function() {
    const now = performance.now();
    trevolaReplayTimes(now);
    Module.trevolaReplay.endMs = now;
    if (Module.onReplayProgress) Module.onReplayProgress(null);
  },

  trevola_journal_message: function(text) {
    if (Module.onJournalMessage) Module.onJournalMessage(UTF8ToString(text));
  },
});
