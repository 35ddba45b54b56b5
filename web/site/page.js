// The page around the web build: the command line from the query string, the program's output
// to the console, the store in IndexedDB, one playing tab at a time, pause when hidden, and the
// session's recording for download.
'use strict';

(function () {
  const DATA_DIR = '/paintline';            // IndexedDB-backed (IDBFS)
  const RECORDING = '/tmp/session.rec';     // memory only: offered by the download button
  const LOCK_NAME = 'paintline-game';
  const MAX_PIXEL_RATIO = 2;                // past this the fill rate costs more than it shows

  const $ = (id) => document.getElementById(id);
  const loading = $('loading');
  const bar = $('bar-fill');
  const loadingText = $('loading-text');

  function showMessage(text, buttonLabel, onButton) {
    loading.classList.add('hidden');
    $('message').classList.remove('hidden');
    $('message-text').textContent = text;
    const button = $('message-button');
    if (buttonLabel) {
      button.textContent = buttonLabel;
      button.classList.remove('hidden');
      button.onclick = onButton;
    } else {
      button.classList.add('hidden');
    }
  }

  // index.html?autoplay&levels=1&seed=1 is --autoplay --levels 1 --seed 1: each key a flag, a
  // value its argument.
  function commandLine(search) {
    const args = [];
    for (const [key, value] of new URLSearchParams(search)) {
      args.push('--' + key);
      if (value !== '') args.push(value);
    }
    return args;
  }

  // No scroll, zoom, selection or context menu: the page is the game.
  function lockPage() {
    const stop = (e) => e.preventDefault();
    document.addEventListener('contextmenu', stop);
    document.addEventListener('selectstart', stop);
    document.addEventListener('gesturestart', stop);
    document.addEventListener('dblclick', stop);
    document.addEventListener('touchmove', (e) => { if (e.touches.length > 1 || e.target.id === 'canvas') e.preventDefault(); }, { passive: false });
    document.addEventListener('wheel', (e) => { if (e.ctrlKey) e.preventDefault(); }, { passive: false });
  }

  // A phone at 3x draws nine times the pixels of 1x for little to see: SDL reads the ratio once
  // when the window opens, so it sees the capped one.
  function capPixelRatio() {
    const real = window.devicePixelRatio || 1;
    try {
      Object.defineProperty(window, 'devicePixelRatio', {
        configurable: true,
        get: () => Math.min(real, MAX_PIXEL_RATIO),
      });
    } catch (e) {
      // A browser that refuses leaves the full ratio: sharper, slower.
    }
  }

  function hasWebGL2() {
    try {
      return !!document.createElement('canvas').getContext('webgl2');
    } catch (e) {
      return false;
    }
  }

  // Downloads with progress; the bar covers every file by bytes.
  async function fetchAll(files) {
    const totals = files.map(() => 0);
    const loaded = files.map(() => 0);
    const update = () => {
      const t = totals.reduce((a, b) => a + b, 0);
      const l = loaded.reduce((a, b) => a + b, 0);
      if (t > 0) bar.style.width = Math.min(100, (100 * l) / t).toFixed(1) + '%';
      loadingText.textContent = 'Loading… ' + (l / 1048576).toFixed(1) + ' MB';
    };
    return Promise.all(files.map(async (name, i) => {
      const response = await fetch(name);
      if (!response.ok) throw new Error(name + ': ' + response.status + ' ' + response.statusText);
      totals[i] = Number(response.headers.get('Content-Length')) || 0;
      if (!response.body || !totals[i]) {
        const buffer = await response.arrayBuffer();
        loaded[i] = totals[i] = buffer.byteLength;
        update();
        return buffer;
      }
      // A host that compresses announces the compressed length: it only paces the bar.
      const reader = response.body.getReader();
      const chunks = [];
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        chunks.push(value);
        loaded[i] += value.length;
        if (loaded[i] > totals[i]) totals[i] = loaded[i];
        update();
      }
      const out = new Uint8Array(loaded[i]);
      let at = 0;
      for (const c of chunks) {
        out.set(c, at);
        at += c.length;
      }
      return out.buffer;
    }));
  }

  // Every commit of the store reaches IndexedDB: a sync starts at once, and one more follows if
  // commits came while it ran.
  function makePersister(Module) {
    let running = false;
    let again = false;
    let failures = 0;
    const waiters = [];
    const state = window.paintline;
    state.syncing = false;
    state.syncs = 0;
    function run() {
      running = true;
      state.syncing = true;
      again = false;
      Module.FS.syncfs(false, (err) => {
        running = false;
        state.syncs += 1;
        state.syncing = again;
        // A file can vanish while the copy runs (SQLite removes its journal when the store
        // closes): the copy is then incomplete and goes again at once, a few times.
        if (err && failures < 3) {
          failures += 1;
          again = true;
        } else if (err) {
          console.error('paintline: cannot save progress to IndexedDB: ' + err);
        } else {
          failures = 0;
        }
        if (again) {
          run();
          return;
        }
        while (waiters.length) waiters.shift()();
      });
    }
    return function persist() {
      return new Promise((resolve) => {
        waiters.push(resolve);
        if (running) again = true;
        else run();
      });
    };
  }

  async function start(holdLock) {
    const args = commandLine(location.search);
    if (!args.includes('--record') && !args.includes('--replay') && !args.includes('--headless')) {
      args.push('--record', RECORDING);
    }
    const canvas = $('canvas');
    const Module = {
      canvas,
      arguments: args,
      print: (line) => console.log(line),
      printErr: (line) => console.error(line),
      locateFile: (path) => path,
      preRun: [],
      onAbort: (what) => showMessage('The game stopped with an error:\n' + what + '\n\nReload the page to play again.'),
    };
    window.Module = Module;
    window.paintline = { Module, ready: false, holdLock };

    Module.preRun.push(() => {
      const FS = Module.FS;
      FS.mkdir(DATA_DIR);
      FS.mount(Module.IDBFS, {}, DATA_DIR);
      Module.ENV.PAINTLINE_DATA_DIR = DATA_DIR;
      Module.addRunDependency('paintline-store');
      FS.syncfs(true, (err) => {
        if (err) console.error('paintline: cannot read stored progress from IndexedDB: ' + err);
        Module.removeRunDependency('paintline-store');
      });
    });
    const persist = makePersister(Module);
    Module.paintlineStoreCommitted = persist;
    window.paintline.persist = persist;
    Module.onRuntimeInitialized = () => {
      window.paintline.ready = true;
      loading.classList.add('hidden');
      $('download').classList.remove('hidden');
      canvas.focus();
    };
    Module.onExit = (code) => {
      window.paintline.exitCode = code;
      persist().then(() => {
        if (code !== 0) showMessage('The game ended (status ' + code + '). The browser console says why.');
      });
    };

    // Hidden (another tab, another app, the screen off) pauses like focus loss; leaving the page
    // also saves.
    const setHidden = (hidden) => {
      if (window.paintline.ready && Module._paintline_web_set_hidden) Module._paintline_web_set_hidden(hidden ? 1 : 0);
    };
    document.addEventListener('visibilitychange', () => {
      setHidden(document.visibilityState === 'hidden');
      if (document.visibilityState === 'hidden' && window.paintline.ready) persist();
    });
    window.addEventListener('pagehide', () => {
      setHidden(true);
      if (window.paintline.ready) persist();
    });
    window.addEventListener('pageshow', (e) => { if (e.persisted) setHidden(document.visibilityState === 'hidden'); });

    $('download').addEventListener('click', downloadRecording);

    try {
      const [wasm, data] = await fetchAll(['paintline.wasm', 'paintline.data']);
      Module.wasmBinary = wasm;
      Module.getPreloadedPackage = () => data;
    } catch (e) {
      showMessage('Paintline could not be downloaded:\n' + e.message + '\n\nCheck the connection and reload.', 'Reload', () => location.reload());
      return;
    }
    loadingText.textContent = 'Starting…';
    const script = document.createElement('script');
    script.src = 'paintline.js';
    script.onerror = () => showMessage('Paintline could not be downloaded (paintline.js). Reload to try again.', 'Reload', () => location.reload());
    document.body.appendChild(script);
  }

  function downloadRecording() {
    const Module = window.Module;
    if (!Module || !window.paintline.ready) return;
    if (Module._paintline_web_flush_recording) Module._paintline_web_flush_recording();
    let bytes;
    try {
      bytes = Module.FS.readFile(RECORDING);
    } catch (e) {
      console.error('paintline: no recording of this session (' + e + ')');
      return;
    }
    const url = URL.createObjectURL(new Blob([bytes], { type: 'text/plain' }));
    const a = document.createElement('a');
    a.href = url;
    a.download = 'paintline-session.rec';
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }
  window.paintlineDownloadRecording = downloadRecording;

  // Two tabs are two instances on one store: one plays, the other says why not and takes over
  // once the first is closed.
  function single(startGame) {
    if (!navigator.locks) {
      startGame(null);
      return;
    }
    navigator.locks.request(LOCK_NAME, { ifAvailable: true }, (lock) => {
      if (!lock) {
        showMessage('Paintline is already open in another tab or window.\nPlay there, or close it: this tab takes over then.');
        navigator.locks.request(LOCK_NAME, () => {
          showMessage('The other Paintline tab was closed.', 'Play here', () => location.reload());
          // Let go at once: the reload takes it anew.
        });
        return undefined;
      }
      // Held for the page's life.
      return new Promise((release) => startGame(release));
    });
  }

  lockPage();
  if ('serviceWorker' in navigator && window.isSecureContext) {
    navigator.serviceWorker.register('sw.js').catch((e) => console.warn('paintline: no offline play: ' + e));
  }
  if (!hasWebGL2()) {
    showMessage('Paintline needs WebGL 2, which this browser does not offer or has turned off.\n' +
      'Try an up-to-date Chrome, Firefox or Safari, and check that hardware acceleration is on.');
    return;
  }
  capPixelRatio();
  single((release) => start(release));
})();
