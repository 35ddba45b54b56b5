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

  // A throwaway context costs a tenth of a second at boot on a software renderer, so it is made
  // only when the game could not start, to say why.
  function hasWebGL2() {
    if (typeof WebGL2RenderingContext === 'undefined') return false;
    try {
      return !!document.createElement('canvas').getContext('webgl2');
    } catch (e) {
      return false;
    }
  }
  const NO_WEBGL2 = 'Paintline needs WebGL 2, which this browser does not offer or has turned off.\n' +
    'Try an up-to-date Chrome, Firefox or Safari, and check that hardware acceleration is on.';

  // The downloads, started before anything else (index.html preloads them): the wasm compiles
  // while it streams in, the data arrives beside it, and the bar covers both by bytes.
  function download() {
    const totals = [0, 0];
    const loaded = [0, 0];
    const update = () => {
      const t = totals[0] + totals[1];
      const l = loaded[0] + loaded[1];
      if (t > 0) bar.style.width = Math.min(100, (100 * l) / t).toFixed(1) + '%';
      loadingText.textContent = 'Loading… ' + (l / 1048576).toFixed(1) + ' MB';
    };
    const get = (name, i) => fetch(name).then((response) => {
      if (!response.ok) throw new Error(name + ': ' + response.status + ' ' + response.statusText);
      // A host that compresses announces the compressed length: it only paces the bar.
      totals[i] = Number(response.headers.get('Content-Length')) || 0;
      if (!response.body) return response;
      const reader = response.body.getReader();
      const counted = new ReadableStream({
        async pull(controller) {
          const { done, value } = await reader.read();
          if (done) {
            controller.close();
            return;
          }
          loaded[i] += value.length;
          if (loaded[i] > totals[i]) totals[i] = loaded[i];
          update();
          controller.enqueue(value);
        },
        cancel(reason) { return reader.cancel(reason); },
      });
      return new Response(counted, { headers: { 'Content-Type': response.headers.get('Content-Type') || '' } });
    });
    const wasm = get('paintline.wasm', 0).then((response) => {
      if (WebAssembly.compileStreaming) {
        const typed = new Response(response.body, { headers: { 'Content-Type': 'application/wasm' } });
        return WebAssembly.compileStreaming(typed);
      }
      return response.arrayBuffer().then((bytes) => WebAssembly.compile(bytes));
    });
    const data = get('paintline.data', 1).then((response) => response.arrayBuffer());
    // Neither may go unhandled while the page waits on the other.
    wasm.catch(() => {});
    data.catch(() => {});
    return { wasm, data };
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

  async function start(holdLock, downloads) {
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
        if (code !== 0 && !hasWebGL2()) showMessage(NO_WEBGL2);
        else if (code !== 0) showMessage('The game ended (status ' + code + '). The browser console says why.');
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

    const failed = (e) => showMessage('Paintline could not be downloaded:\n' + e.message + '\n\nCheck the connection and reload.', 'Reload', () => location.reload());
    // The program instantiates the module compiled while it downloaded; it may start its script
    // before the compile is done, and waits for it here.
    Module.instantiateWasm = (imports, receive) => {
      downloads.wasm
        .then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
        .catch(failed);
      return {};
    };
    try {
      const data = await downloads.data;
      Module.getPreloadedPackage = () => data;
    } catch (e) {
      failed(e);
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

  // The service worker fills its cache with a second copy of every file: it waits until the
  // game is past its boot (or did not start), so the two do not share the first seconds.
  function registerOffline() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    const BOOT_SECONDS = 5;     // of game time
    const AT_MOST_MS = 20000;   // a game paused at once still gets its offline copy
    const since = performance.now();
    const register = () => navigator.serviceWorker.register('sw.js').catch((e) => console.warn('paintline: no offline play: ' + e));
    const later = () => {
      const state = window.paintline;
      const Module = window.Module;
      // A message (an error, the game open in another tab) or the game's end stops the wait.
      const waiting = $('message').classList.contains('hidden') && !(state && state.exitCode !== undefined);
      const seconds = state && state.ready && Module._paintline_web_game_seconds ? Module._paintline_web_game_seconds() : -1;
      if (waiting && seconds < BOOT_SECONDS && !document.hidden && performance.now() - since < AT_MOST_MS) setTimeout(later, 500);
      else register();
    };
    later();
  }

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
  const downloads = download();
  if (typeof WebGL2RenderingContext === 'undefined') {
    showMessage(NO_WEBGL2);
    return;
  }
  capPixelRatio();
  single((release) => start(release, downloads));
  registerOffline();
})();
