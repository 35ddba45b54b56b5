// The web build in a real browser: Debian's chromium, headless, WebGL 2 on SwiftShader, driven
// through the DevTools protocol (playwright-core, which brings no browser of its own).
//
//   node web/test/browser_test.mjs SITE_DIR NATIVE_PAINTLINE
//
// Each check waits on the game's own progress (its console lines, its game time), with generous
// bounds. A session recorded in the browser is replayed by the native program to the same finish:
// both builds compute the same bits.
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const [site, nativeApp] = process.argv.slice(2);
if (!site || !nativeApp) {
  console.error('usage: browser_test.mjs SITE_DIR NATIVE_PAINTLINE');
  process.exit(2);
}
const CHROMIUM = process.env.PAINTLINE_CHROMIUM || '/usr/bin/chromium';
// Game frames on a busy 2-core machine with a software GPU: minutes, not seconds.
const LONG = 300_000;

let chromium;
try {
  ({ chromium } = await import(path.join(here, 'node_modules/playwright-core/index.mjs')));
} catch (e) {
  console.error('browser test: playwright-core is not installed (scripts/web-test installs it): ' + e.message);
  process.exit(1);
}

function skip(reason) {
  console.log('browser test: SKIPPED: ' + reason);
  console.log('browser: 0 passed, 0 failed, 1 skipped');
  process.exit(0);
}
if (!fs.existsSync(CHROMIUM)) skip(`no chromium at ${CHROMIUM} (scripts/bootstrap --web installs it)`);

const freePort = () => new Promise((resolve, reject) => {
  const s = net.createServer();
  s.once('error', reject);
  s.listen(0, '127.0.0.1', () => { const p = s.address().port; s.close(() => resolve(p)); });
});

// One origin (one port) for the whole run: IndexedDB belongs to it.
const port = await freePort();
const server = spawn('python3', [path.join(here, '../tools/serve.py'), '--quiet', '--port', String(port), site],
  { stdio: ['ignore', 'pipe', 'inherit'] });
await new Promise((resolve, reject) => {
  server.stdout.once('data', resolve);
  server.once('exit', (code) => reject(new Error('the web server exited with ' + code)));
});
const origin = `http://127.0.0.1:${port}`;
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'paintline-web-'));
process.on('exit', () => {
  server.kill();
  fs.rmSync(work, { recursive: true, force: true });
});

const chromiumArgs = ['--headless=new', '--use-gl=swiftshader', '--enable-unsafe-swiftshader',
  '--ignore-gpu-blocklist', '--autoplay-policy=user-gesture-required', '--disable-background-timer-throttling'];
if (process.getuid && process.getuid() === 0) chromiumArgs.push('--no-sandbox');

// A phone-shaped browser with touch; the profile folder keeps IndexedDB between browsers.
async function openBrowser(profile, deviceScaleFactor = 1) {
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM, headless: true, args: chromiumArgs,
    viewport: { width: 540, height: 960 }, hasTouch: true, acceptDownloads: true, deviceScaleFactor,
  });
  return context;
}

// The page's console, line by line, with waits on a pattern.
function watch(page) {
  const lines = [];
  const waiters = [];
  page.on('console', (m) => {
    const text = m.text();
    lines.push(text);
    if (process.env.PAINTLINE_WEB_TEST_VERBOSE) console.log('  [console] ' + text);
    for (const w of [...waiters]) if (w.re.test(text)) { waiters.splice(waiters.indexOf(w), 1); w.resolve(text); }
  });
  page.on('pageerror', (e) => lines.push('pageerror: ' + e.message));
  return {
    lines,
    waitFor(re, what, timeout = LONG) {
      const found = lines.find((l) => re.test(l));
      if (found) return Promise.resolve(found);
      return new Promise((resolve, reject) => {
        const w = { re, resolve };
        waiters.push(w);
        setTimeout(() => {
          waiters.splice(waiters.indexOf(w), 1);
          reject(new Error(`no console line ${re} (${what}) within ${timeout / 1000} s; last lines:\n    ` + lines.slice(-8).join('\n    ')));
        }, timeout);
      });
    },
  };
}

async function open(context, query) {
  const page = context.pages()[0] || await context.newPage();
  const log = watch(page);
  await page.goto(`${origin}/index.html${query}`);
  await page.waitForFunction(() => window.paintline && window.paintline.ready, null, { timeout: LONG });
  return { page, log };
}

// Game time once it has advanced past `after` (the game's own clock, not the wall).
const gameSeconds = (page) => page.evaluate(() => window.Module._paintline_web_game_seconds());
async function waitGameTime(page, after, what) {
  await page.waitForFunction((t) => window.Module._paintline_web_game_seconds() > t, after, { timeout: LONG })
    .catch(() => { throw new Error(`game time did not pass ${after} s (${what})`); });
}

const levelLine = /^level \d+ (won|failed) game_s=\S+ coins=\d+$/;

// A player closing the page right after a level end: 0.2 s of game time, then only as long as
// the copy to IndexedDB that the level's commit started is still running.
async function settleAfterLevel(page) {
  const running = await page.evaluate(() => window.paintline.exitCode === undefined);
  if (running) await waitGameTime(page, (await gameSeconds(page)) + 0.2, 'after the level end');
  await page.waitForFunction(() => window.paintline.syncs > 0 && !window.paintline.syncing, null, { timeout: LONG });
}
const results = [];
async function check(name, fn) {
  const t0 = Date.now();
  try {
    await fn();
    results.push({ name, ok: true });
    console.log(`[ ok ] ${name} (${((Date.now() - t0) / 1000).toFixed(1)} s)`);
  } catch (e) {
    results.push({ name, ok: false });
    console.log(`[FAIL] ${name}: ${e.message}`);
  }
}

// Chromium must start at all: where it cannot (no display libraries, a broken install), the
// whole test says so and skips rather than fail for a reason that is not the game's.
{
  const probe = spawnSync(CHROMIUM, [...chromiumArgs, '--dump-dom', 'about:blank'], { timeout: 60_000, encoding: 'utf8' });
  if (probe.status !== 0) skip(`chromium cannot run here: ${(probe.stderr || probe.error || '').toString().trim().split('\n').slice(-2).join(' | ')}`);
}

// The touch checks play on a profile of their own: the bot's session starts from a fresh store,
// which its recording then describes whole.
const profile = path.join(work, 'profile');
let browser = await openBrowser(path.join(work, 'profile-touch'));
let recording = null;
let browserLevel1 = null;

await check('the page loads, WebGL 2 starts and the main screen draws', async () => {
  const { page, log } = await open(browser, '?log-level=info');
  await log.waitFor(/OpenGL: .*/, 'renderer line');
  // The main screen: the level is launched and waits for PLAY.
  await log.waitFor(/AfterLaunchNewGame/, 'the main screen');
  const shown = await gameSeconds(page);
  await waitGameTime(page, shown + 0.5, 'frames of the main screen');
  const info = await page.evaluate(() => ({
    width: document.getElementById('canvas').width,
    height: document.getElementById('canvas').height,
    message: !document.getElementById('message').classList.contains('hidden'),
    scrollable: document.documentElement.scrollHeight > innerHeight,
  }));
  if (info.message) throw new Error('the page shows a message instead of the game');
  if (info.width < 540 || info.height < 960) throw new Error(`canvas ${info.width}x${info.height}, expected the full 540x960`);
  if (info.scrollable) throw new Error('the page scrolls');
  const error = log.lines.find((l) => /^\[error\]|pageerror/.test(l));
  if (error) throw new Error('error on the console: ' + error);
  // Turned to landscape and back: the drawing surface follows, the game goes on.
  for (const [w, h] of [[960, 540], [540, 960]]) {
    await page.setViewportSize({ width: w, height: h });
    const t = await gameSeconds(page);
    await waitGameTime(page, t + 0.3, 'frames after turning');
    const size = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
    if (size[0] !== w || size[1] !== h) throw new Error(`after turning to ${w}x${h} the canvas is ${size[0]}x${size[1]}`);
  }
});

await check('the first finger runs the character (touch events, not mouse), a second is ignored', async () => {
  const page = browser.pages()[0];
  const log = watch(page);
  const cdp = await browser.newCDPSession(page);
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  const start = await gameSeconds(page);
  // Tap PLAY (near the bottom), then hold over the road: the character runs while the finger is down.
  await touch('touchStart', [{ x: 270, y: 845, id: 1 }]);
  await waitGameTime(page, start + 0.2, 'PLAY held a few frames');
  await touch('touchEnd', []);
  await log.waitFor(/GameMotor\.StartGame/, 'the tap on PLAY started the level');
  await touch('touchStart', [{ x: 270, y: 450, id: 1 }]);
  await log.waitFor(/OnGameGotFirstInputAfterGameStart/, 'the held finger reached the level');
  // A second finger comes and goes while the first holds: it must not stop the run.
  const held = await gameSeconds(page);
  await touch('touchStart', [{ x: 270, y: 450, id: 1 }, { x: 100, y: 600, id: 2 }]);
  await waitGameTime(page, held + 0.2, 'two fingers down');
  // The points listed are those still down: this lifts the second finger only.
  await touch('touchMove', [{ x: 270, y: 450, id: 1 }]);
  await waitGameTime(page, held + 2, 'running');
  // Painting the line moves the level's progress: only a running character does that.
  await log.waitFor(/LevelProgressValueChange.* Val: [1-9]/, 'the character ran and painted');
  await touch('touchEnd', []);
});

await check('a hidden page pauses the game and it stays paused when shown again', async () => {
  const page = browser.pages()[0];
  const before = await gameSeconds(page);
  await waitGameTime(page, before + 0.5, 'playing before hiding');
  const other = await browser.newPage();
  await other.goto('about:blank');
  await other.bringToFront();
  const hidden = await page.evaluate(() => document.visibilityState);
  if (hidden !== 'hidden') {
    // This chromium keeps background tabs visible: tell the page the way a phone would.
    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
      document.dispatchEvent(new Event('visibilitychange'));
    });
  }
  await other.close();
  await page.bringToFront();
  await page.evaluate(() => {
    delete document.visibilityState;
    document.dispatchEvent(new Event('visibilitychange'));
  });
  const paused = await gameSeconds(page);
  // Frames go on (real time, UI); game time must not.
  await page.waitForFunction(() => new Promise((r) => { let n = 0; const f = () => (++n >= 30 ? r(true) : requestAnimationFrame(f)); requestAnimationFrame(f); }), null, { timeout: LONG });
  const later = await gameSeconds(page);
  if (later !== paused) throw new Error(`game time went on from ${paused} to ${later} s after the page was hidden`);
});

await check('audio is locked until the first tap, then runs; a 3x screen draws at 2x', async () => {
  const context = await openBrowser(path.join(work, 'profile-audio'), 3);
  try {
    const { page } = await open(context, '');
    await waitGameTime(page, 0.3, 'first frames');
    const size = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
    if (size[0] !== 1080 || size[1] !== 1920) throw new Error(`canvas ${size[0]}x${size[1]} on a 3x 540x960 screen, expected 1080x1920`);
    const state = () => page.evaluate(() => (window.Module.SDL2 && window.Module.SDL2.audioContext ? window.Module.SDL2.audioContext.state : 'none'));
    const before = await state();
    if (before === 'none') throw new Error('the game opened no audio context');
    if (before === 'running') {
      // This headless chromium lets audio start without a gesture, whatever the flag says: lock it
      // as a phone's browser does, so the tap has something to unlock.
      await page.evaluate(() => window.Module.SDL2.audioContext.suspend());
      await page.waitForFunction(() => window.Module.SDL2.audioContext.state === 'suspended', null, { timeout: 30_000 });
    }
    await page.touchscreen.tap(270, 480);
    await page.waitForFunction(() => window.Module.SDL2.audioContext.state === 'running', null, { timeout: 30_000 });
  } finally {
    await context.close();
  }
});

await browser.close();
browser = await openBrowser(profile);

await check('the bot wins level 1 through the query string', async () => {
  const { page, log } = await open(browser, '?autoplay&levels=1&seed=1');
  browserLevel1 = await log.waitFor(levelLine, 'level line');
  if (!/^level \d+ won/.test(browserLevel1)) throw new Error('the bot did not win: ' + browserLevel1);
  await log.waitFor(/^autoplay levels=1 won=1 /, 'summary line');
  await page.waitForFunction(() => window.paintline.exitCode !== undefined, null, { timeout: LONG });
  const code = await page.evaluate(() => window.paintline.exitCode);
  if (code !== 0) throw new Error('exit status ' + code);
  // The session's recording, as the download button gives it.
  const download = page.waitForEvent('download', { timeout: 60_000 });
  await page.evaluate(() => window.paintlineDownloadRecording());
  const file = path.join(work, 'session.rec');
  await (await download).saveAs(file);
  recording = file;
});

let firstLevel = null;
await check('progress survives a reload', async () => {
  firstLevel = Number(/^level (\d+)/.exec(browserLevel1 || 'level 0')[1]);
  const page = browser.pages()[0];
  const log = watch(page);
  await page.reload();
  const line = await log.waitFor(levelLine, 'level line after reload');
  if (Number(/^level (\d+)/.exec(line)[1]) !== firstLevel + 1) throw new Error(`after level ${firstLevel} was won the reloaded page played: ${line}`);
  await settleAfterLevel(page);
});

await check('progress survives a new browser on the same profile', async () => {
  await browser.close();
  browser = await openBrowser(profile);
  const { log } = await open(browser, '?autoplay&levels=1&seed=1');
  const line = await log.waitFor(levelLine, 'level line in the new browser');
  if (Number(/^level (\d+)/.exec(line)[1]) !== firstLevel + 2) throw new Error(`expected level ${firstLevel + 2}, the new browser played: ${line}`);
});

await check('a second tab says why it does not play, and nothing is lost', async () => {
  const second = await browser.newPage();
  const log = watch(second);
  await second.goto(`${origin}/index.html`);
  await second.waitForFunction(() => !document.getElementById('message').classList.contains('hidden'), null, { timeout: 60_000 });
  const text = await second.evaluate(() => document.getElementById('message-text').textContent);
  if (!/already open/.test(text)) throw new Error('the second tab says: ' + text);
  if (await second.evaluate(() => !!window.Module)) throw new Error('the second tab started a game');
  await browser.pages()[0].close();
  await second.waitForFunction(() => /closed/.test(document.getElementById('message-text').textContent), null, { timeout: 60_000 });
  void log;
});

await browser.close();

// Without WebGL 2 the page says so, whether the browser lacks it outright or refuses the
// context when the game asks for one.
for (const [how, disable] of [
  ['has no WebGL 2', () => { delete window.WebGL2RenderingContext; }],
  ['refuses a WebGL 2 context', () => {
    const get = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (type, ...rest) { return type === 'webgl2' ? null : get.call(this, type, ...rest); };
  }],
]) {
  await check(`a browser that ${how} gets the WebGL 2 message`, async () => {
    const plain = await openBrowser(fs.mkdtempSync(path.join(work, 'profile-nogl-')));
    try {
      const page = plain.pages()[0] || await plain.newPage();
      await page.addInitScript(disable);
      await page.goto(`${origin}/index.html`);
      await page.waitForFunction(() => !document.getElementById('message').classList.contains('hidden'), null, { timeout: LONG });
      const text = await page.evaluate(() => document.getElementById('message-text').textContent);
      if (!/needs WebGL 2/.test(text)) throw new Error('the page says: ' + text);
    } finally {
      await plain.close();
    }
  });
}

await check('the session recorded in the browser replays in the web build itself (node) to the same finish', async () => {
  if (!recording) throw new Error('no recording (the bot check failed)');
  const out = spawnSync(process.execPath, ['--no-experimental-fetch', path.join(here, '../tools/node-run.cjs'), site,
    '--headless', '--replay', recording, '--log-level', 'off', '--data-dir', fs.mkdtempSync(path.join(work, 'node-replay-'))],
  { encoding: 'utf8', timeout: LONG });
  const line = out.stdout.split('\n').find((l) => levelLine.test(l));
  if (out.status !== 0 || line !== browserLevel1) {
    throw new Error(`browser "${browserLevel1}", wasm replay "${line || 'no level end'}" (exit ${out.status}): ` +
      (out.stdout + out.stderr).trim().split('\n').slice(-3).join(' | '));
  }
});

await check('the session recorded in the browser replays natively to the same finish', async () => {
  if (!recording) throw new Error('no recording (the bot check failed)');
  const out = spawnSync(nativeApp, ['--headless', '--replay', recording, '--log-level', 'off',
    '--data-dir', path.join(work, 'replay-data')], { encoding: 'utf8', timeout: LONG });
  const keep = () => {
    const kept = path.join(os.tmpdir(), 'paintline-web-session.rec');
    fs.copyFileSync(recording, kept);
    return kept;
  };
  const tail = () => (out.stdout + out.stderr).trim().split('\n').slice(-4).join(' | ');
  // The native program takes the browser's file and plays every frame of it...
  const recorded = fs.readFileSync(recording, 'utf8').split('\n').filter((l) => l.startsWith('frame ')).length;
  const summary = /^replay levels=\d+ won=\d+ .*frames=(\d+)$/m.exec(out.stdout);
  if (out.status !== 0 || !summary || Number(summary[1]) !== recorded) {
    throw new Error(`replay exit ${out.status}, expected ${recorded} frames played (recording kept as ${keep()}): ${tail()}`);
  }
  // ...to the same level line: both builds compute the same bits.
  const native = out.stdout.split('\n').find((l) => levelLine.test(l));
  if (native !== browserLevel1) {
    throw new Error(`browser "${browserLevel1}", native replay "${native || 'no level end'}" (recording kept as ${keep()})`);
  }
});

server.kill();
const failed = results.filter((r) => !r.ok).length;
console.log(`browser: ${results.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
