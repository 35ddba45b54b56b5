// The web build's budgets, measured in Debian's headless chromium at 540x960 (scripts/web
// --budgets): first frame of the main screen after navigation, bytes to download gzipped, frame
// rate and wasm frame work on level 6 with the bot, wasm heap over 10 levels. Also takes the
// README's screenshot of the game in the browser (docs/web-play.png) when asked.
//
//   node web/tools/budgets.mjs SITE_DIR [--screenshot FILE] [--levels N]
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const site = args[0];
const opt = (name, fallback) => { const i = args.indexOf(name); return i > 0 ? args[i + 1] : fallback; };
const screenshot = opt('--screenshot', null);
const levels = Number(opt('--levels', '10'));
const { chromium } = await import(path.join(here, '../test/node_modules/playwright-core/index.mjs'));

// The entry scene's authored logo timings, to show how much of the boot they are.
const entrySdkDelay = 0.25;  // the publisher SDK stand-in's ready call (engine/device/publisher_sdk.h)
let logo = null;
try {
  const entry = JSON.parse(fs.readFileSync(path.join(here, '../../content/scenes/entry.json'), 'utf8'));
  const find = (objects) => {
    for (const o of objects || []) {
      for (const c of o.components || []) if (/EntrySceneLoader$/.test(c.type)) return c.fields || {};
      const f = find(o.children);
      if (f) return f;
    }
    return null;
  };
  const f = find(entry.scene);
  if (f) {
    const fade = f.fLogoFadeOutDuration ?? 1, wait = f.fWaitDurationAfterLoading ?? 1;
    logo = { total: entrySdkDelay + 2 * fade + wait, fade, wait };
  }
} catch (e) {
  console.error('budgets: cannot read content/scenes/entry.json: ' + e.message);
}

const budgets = { firstFrameMs: 3000, gzipBytes: 2 * 1024 * 1024, frameWorkP95Ms: 2, fps: 60 };

// Bytes to download: every file of the site, gzip -9 as a web server would send it.
let gzipTotal = 0;
const sizes = [];
for (const f of fs.readdirSync(site)) {
  const raw = fs.readFileSync(path.join(site, f));
  const gz = zlib.gzipSync(raw, { level: 9 }).length;
  gzipTotal += gz;
  sizes.push(`${f} ${(raw.length / 1048576).toFixed(2)} MB -> ${(gz / 1048576).toFixed(2)} MB`);
}

const port = await new Promise((resolve) => { const s = net.createServer(); s.listen(0, '127.0.0.1', () => { const p = s.address().port; s.close(() => resolve(p)); }); });
const server = spawn('python3', [path.join(here, 'serve.py'), '--quiet', '--port', String(port), site], { stdio: ['ignore', 'pipe', 'inherit'] });
await new Promise((r) => server.stdout.once('data', r));
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'paintline-budgets-'));
const chromiumArgs = ['--headless=new', '--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'];
if (process.getuid && process.getuid() === 0) chromiumArgs.push('--no-sandbox');
const context = await chromium.launchPersistentContext(profile, {
  executablePath: '/usr/bin/chromium', headless: true, args: chromiumArgs, viewport: { width: 540, height: 960 }, hasTouch: true,
});
const page = context.pages()[0];

// Console lines with the page's clock, and the wasm frame work around every main-loop frame.
await page.addInitScript(() => {
  window.__lines = [];
  const log = console.log.bind(console);
  console.log = (...a) => { window.__lines.push([performance.now(), a.join(' ')]); log(...a); };
  window.__frames = [];
  window.__raf = [];
  window.__boot = {};
  const tick = (t) => { window.__raf.push(t); requestAnimationFrame(tick); };
  requestAnimationFrame(tick);
  const hook = () => {
    const M = window.Module;
    if (!M || M.preMainLoop) return setTimeout(hook, 5);
    let t0 = 0;
    const ready = M.onRuntimeInitialized;
    M.onRuntimeInitialized = () => { window.__boot.runtime = performance.now(); if (ready) ready(); };
    M.preMainLoop = () => { t0 = performance.now(); };
    M.postMainLoop = () => { window.__frames.push([t0, performance.now() - t0]); };
  };
  hook();
});

await page.goto(`http://127.0.0.1:${port}/index.html?autoplay&levels=${levels}&seed=1&log-level=info`);
// The main screen: the level is launched and waits for PLAY; its first drawn frame follows.
await page.waitForFunction(() => window.__lines.some(([, l]) => /AfterLaunchNewGame/.test(l)), null, { timeout: 120_000 });
// The game's first frame (the entry screen with its logo) and the main screen, which the entry
// scene's own timings (content/scenes/entry.json) and the game scene's load put later.
const gameFrame = await page.evaluate(() => (window.__frames.length ? window.__frames[0][0] + window.__frames[0][1] : NaN));
const firstFrame = await page.evaluate(() => {
  const at = window.__lines.find(([, l]) => /AfterLaunchNewGame/.test(l))[0];
  const frame = window.__frames.find(([t]) => t > at);
  return (frame ? frame[0] + frame[1] : at);
});
// Where the boot's time goes: the downloads, the module ready to run (compiled, instantiated, the
// data file and the IndexedDB mount in), the first frame, the main screen.
const boot = await page.evaluate(() => {
  const end = (file) => {
    const r = performance.getEntriesByType('resource').find((e) => e.name.endsWith('/' + file));
    return r ? r.responseEnd : NaN;
  };
  return { page: end('page.js'), js: end('paintline.js'), wasm: end('paintline.wasm'), data: end('paintline.data'), runtime: window.__boot.runtime };
});
if (screenshot) {
  await page.waitForFunction(() => window.__lines.some(([, l]) => /LevelProgressValueChange.* Val: [3-9]\d/.test(l)), null, { timeout: 300_000 });
  await page.screenshot({ path: screenshot });
}

const heapAt = [];
const levelLine = /^level (\d+) (won|failed)/;
for (;;) {
  const done = await page.evaluate(() => window.paintline && window.paintline.exitCode !== undefined);
  const state = await page.evaluate(() => ({ lines: window.__lines.filter(([, l]) => /^level \d+ (won|failed)/.test(l)).length, heap: window.Module.HEAP8.buffer.byteLength }));
  while (heapAt.length < state.lines) heapAt.push(state.heap);
  if (done) break;
  await page.waitForTimeout(250);
}
const result = await page.evaluate(() => {
  const lines = window.__lines;
  const ends = lines.filter(([, l]) => /^level \d+ (won|failed)/.test(l));
  return { ends: ends.map(([t, l]) => [t, l]), frames: window.__frames, raf: window.__raf };
});
await context.close();
server.kill();
fs.rmSync(profile, { recursive: true, force: true });

// Level 6: from the end of level 5 to the end of level 6.
const ends = result.ends;
let level6 = null;
if (ends.length >= 6) {
  const from = ends[4][0], to = ends[5][0];
  const work = result.frames.filter(([t]) => t > from && t < to).map(([, d]) => d).sort((a, b) => a - b);
  const raf = result.raf.filter((t) => t > from && t < to);
  const intervals = raf.slice(1).map((t, i) => t - raf[i]).sort((a, b) => a - b);
  const q = (a, p) => a[Math.min(a.length - 1, Math.floor(p * a.length))];
  level6 = {
    frames: work.length,
    workMedian: q(work, 0.5), workP95: q(work, 0.95), workMax: work[work.length - 1],
    fps: 1000 / q(intervals, 0.5), intervalP95: q(intervals, 0.95),
  };
}

const ok = (b) => (b ? 'ok' : 'OVER BUDGET');
console.log(`web budgets (headless chromium ${540}x${960}, SwiftShader; ${os.cpus().length} cores)`);
console.log(`  first frame of the game (entry screen): ${gameFrame.toFixed(0)} ms after navigation (budget ${budgets.firstFrameMs}) ${ok(gameFrame <= budgets.firstFrameMs)}`);
console.log(`  first frame of the main screen: ${firstFrame.toFixed(0)} ms after navigation (budget ${budgets.firstFrameMs}) ${ok(firstFrame <= budgets.firstFrameMs)}`);
const ms = (t) => t.toFixed(0);
console.log(`    downloaded: page.js ${ms(boot.page)}, paintline.js ${ms(boot.js)}, data ${ms(boot.data)}, wasm ${ms(boot.wasm)} ms; ` +
  `program running ${ms(boot.runtime)} ms; first frame ${ms(gameFrame)} ms; main screen ${ms(firstFrame)} ms`);
if (logo) {
  console.log(`    of which the entry scene's authored logo: ${ms(logo.total * 1000)} ms (SDK ready ${entrySdkDelay} s, ` +
    `fade in ${logo.fade} s, pause ${logo.wait} s, fade out ${logo.fade} s; content/scenes/entry.json)`);
}
console.log(`  download, gzipped: ${(gzipTotal / 1048576).toFixed(2)} MB (budget 2 MB) ${ok(gzipTotal <= budgets.gzipBytes)}`);
for (const s of sizes) console.log('    ' + s);
if (level6) {
  console.log(`  level 6 with the bot: ${level6.frames} frames, ${level6.fps.toFixed(1)} fps (median frame interval; p95 ${level6.intervalP95.toFixed(1)} ms)`);
  console.log(`    wasm frame work: median ${level6.workMedian.toFixed(2)} ms, p95 ${level6.workP95.toFixed(2)} ms (budget ${budgets.frameWorkP95Ms}), max ${level6.workMax.toFixed(2)} ms ${ok(level6.workP95 <= budgets.frameWorkP95Ms && level6.fps >= budgets.fps - 1)}`);
} else {
  console.log('  level 6: not reached');
}
const grew = heapAt.length >= 2 ? heapAt[heapAt.length - 1] - heapAt[0] : NaN;
console.log(`  wasm heap at the end of levels 1..${heapAt.length}: ${heapAt.map((b) => (b / 1048576).toFixed(0)).join(' ')} MB; growth after level 1: ${grew} bytes ${ok(grew === 0)}`);
for (const [, l] of ends) console.log('    ' + l);
