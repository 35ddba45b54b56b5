// Functions the web build calls in the page (linked with --js-library). The page's own script
// (web/site/paintline.js) may set Module.paintlineStoreCommitted to save the store.
mergeInto(LibraryManager.library, {
  // SDL2 built from source expects what emscripten's own SDL port would pull in: resuming the
  // audio context on the first gesture, and calls through function pointers.
  paintline_web_vibrate__deps: ['$autoResumeAudioContext', '$dynCall'],
  paintline_web_vibrate: function (ms) {
    if (typeof navigator !== 'undefined' && navigator.vibrate) {
      try {
        navigator.vibrate(ms);
      } catch (e) {
        // Some browsers refuse before the first tap; haptics are a nicety.
      }
    }
  },
  paintline_web_store_committed: function () {
    if (Module['paintlineStoreCommitted']) Module['paintlineStoreCommitted']();
  },
});
