// The page's side of the web back-end (linked with --js-library): drawing the
// canvases, placing them, full screen, sleeping until input, and the folder in
// the browser's storage. The page's elements are #stage, #screen and #pointer.

mergeInto(LibraryManager.library, {
  trevola_present_screen: function(rgba) {
    const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, 320 * 200 * 4);
    const canvas = document.getElementById('screen');
    canvas.getContext('2d').putImageData(new ImageData(pixels, 320, 200), 0, 0);
  },

  // The pointer's canvas is transparent but for the arrow.
  trevola_present_pointer: function(visible, x, y, rgba, width, height) {
    const context = document.getElementById('pointer').getContext('2d');
    context.clearRect(0, 0, 320, 200);
    if (!visible) return;
    const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    context.putImageData(new ImageData(pixels, width, height), x, y);
  },

  trevola_first_frame: function() {
    Module.firstFrameMs = performance.now();
    if (Module.onFirstFrame) Module.onFirstFrame();
  },

  // Writes the stage's client rectangle (left, top, width, height) to box.
  trevola_stage_box: function(box) {
    const r = document.getElementById('stage').getBoundingClientRect();
    HEAP32.set([Math.round(r.left), Math.round(r.top), Math.floor(r.width), Math.floor(r.height)],
               box >> 2);
  },

  trevola_place_canvases: function(x, y, width, height) {
    for (const id of ['screen', 'pointer']) {
      const style = document.getElementById(id).style;
      style.left = x + 'px';
      style.top = y + 'px';
      style.width = width + 'px';
      style.height = height + 'px';
    }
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

  trevola_restore_folder__deps: ['$FS', '$IDBFS'],
  trevola_restore_folder: function(path) {
    const folder = UTF8ToString(path);
    Asyncify.handleSleep(wakeUp => {
      FS.mkdir(folder);
      FS.mount(IDBFS, {}, folder);
      FS.syncfs(true, error => {
        if (error) console.warn('TREVOLA: the stored files could not be read', error);
        if (Module.onFilesChanged) Module.onFilesChanged();
        wakeUp();
      });
    });
  },

  trevola_store_folder__deps: ['$FS'],
  trevola_store_folder: function() {
    FS.syncfs(false, error => {
      if (error) console.warn('TREVOLA: the files could not be stored', error);
    });
    if (Module.onFilesChanged) Module.onFilesChanged();
  },

  trevola_report_input: function(keysWaiting, eventsQueued) {
    Module.trevolaInput = {keysWaiting: keysWaiting, eventsQueued: eventsQueued};
  },

  // Keys left in the buffer stay there: the program takes no more input.
  trevola_report_end: function(exitCode) {
    Module.trevolaInput = null;
    Module.trevolaExitCode = exitCode;
    if (Module.onProgramEnded) Module.onProgramEnded(exitCode);
  },
});
