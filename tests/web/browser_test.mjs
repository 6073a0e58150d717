// Plays the browser build in headless Chromium, as a phone would, in a 390x844 touch viewport:
// the first launch (sound waits for the first touch, a real touch on the settings' back
// button), level 1's solution replayed through the URL script with the win seen in the
// page's event log and the "+3" video watched (house ads served on the loop), the store
// copied to IndexedDB, then a reload, a turn to landscape and a real touch on Play, which
// must open level 2 (the unlock was kept); there a finger tap, a mouse click and two fingers
// each fire the mechanisms once. Then the bad cases: a missing and a damaged asset
// pack, no WebGL 2, a browser that refuses IndexedDB. Prints the first-frame time and the
// download size.
//
// node --experimental-websocket tests/web/browser_test.mjs BUILD_WEB_DIR [--screenshots DIR]
// Chromium talks the DevTools protocol over its own WebSocket; nothing from npm is needed.
import { readFileSync, mkdirSync, writeFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { join, resolve } from 'node:path';
import { serve, launch } from './chromium.mjs';

const args = process.argv.slice(2);
const webDir = resolve(args[0] || 'build/web');
const shotsAt = args.indexOf('--screenshots');
const shots = shotsAt >= 0 ? resolve(args[shotsAt + 1]) : null;
if (shots) mkdirSync(shots, { recursive: true });
const root = resolve(new URL('../..', import.meta.url).pathname);

let passed = 0, failed = 0;
let consoleShown = false;
function check(ok, what, detail = '') {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
  if (!ok && !consoleShown && browser) {
    consoleShown = true;  // the first failure's page console says the most
    for (const line of browser.consoleTail) console.log('     page ' + line);
  }
}

// build/web, with a switch to break the asset pack.
let breakPack = null;  // null, 'missing' or 'damaged'
const server = await serve(webDir, (name, body) => {
  if (name !== 'tapworks.data' || !breakPack) return body;
  if (breakPack === 'missing') return null;
  const copy = Buffer.from(body);
  copy[copy.length >> 1] ^= 0xff;
  return copy;
});
const base = server.base;
const browser = await launch();
const page = browser.page;
await page('Emulation.setDeviceMetricsOverride', { width: 390, height: 844, deviceScaleFactor: 2, mobile: true });
await page('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });

async function evaluate(expression) {
  const r = await page('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
  if (r.exceptionDetails) throw new Error(expression + ': ' + JSON.stringify(r.exceptionDetails.exception || r.exceptionDetails));
  return r.result.value;
}
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
async function waitFor(expression, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const v = await evaluate(expression).catch(() => undefined);
    if (v) return v;
    if (Date.now() > end) return v;
    await sleep(100);
  }
}
async function open(query) {
  await page('Page.navigate', { url: base + 'index.html' + query });
  await waitFor('document.readyState === "complete"', 20);
}
async function screenshot(name) {
  if (!shots) return;
  const { data } = await page('Page.captureScreenshot', { format: 'png' });
  writeFileSync(join(shots, name + '.png'), Buffer.from(data, 'base64'));
}
const eventsOf = (type) => `(window.tapworksEvents || []).filter(e => e.event === ${JSON.stringify(type)})`;

async function touch(x, y, second = null) {
  const p = [{ x, y, radiusX: 4, radiusY: 4, force: 1, id: 1 }];
  if (second) p.push({ ...second, radiusX: 4, radiusY: 4, force: 1, id: 2 });
  await page('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: p });
  await sleep(120);
  await page('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}
async function mouseClick(x, y) {
  await page('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y });
  await page('Input.dispatchMouseEvent', { type: 'mousePressed', x, y, button: 'left', buttons: 1, clickCount: 1 });
  await sleep(120);
  await page('Input.dispatchMouseEvent', { type: 'mouseReleased', x, y, button: 'left', buttons: 0, clickCount: 1 });
}
// What reached the canvas as Pointer Events, by pointer type.
const pointerLog = 'window.tapworksPointerLog = []; addEventListener("pointerdown", (e) => ' +
  'tapworksPointerLog.push(e.pointerType + (e.isPrimary ? "" : " (not primary)")), true);';

let exitCode = 0;
try {
  // 1. The first launch, in the menu: the store is set up (level 1 unlocked, "Play count").
  await open('');
  const first = await waitFor('window.tapworksFirstFrameMs', 30);
  const steps = await evaluate('JSON.stringify(window.tapworksTimes || {})');
  check(first !== undefined, 'the page draws a first frame', first !== undefined ? `${first.toFixed(0)} ms after load`
    : 'none in 30 s; page error: ' + (await evaluate('window.tapworksError || null')));
  const opened = await evaluate(`${eventsOf('store_opened')}[0]`);
  check(opened && opened.mode === 'read_write' && opened.path === '/save/prefs.sqlite', 'the store opens on IndexedDB',
    JSON.stringify(opened));
  await waitFor(`${eventsOf('store_save')}.length > 0 && window.tapworksSyncs > 0`, 20);
  await sleep(1000);
  await screenshot('first_start');
  const audioState = 'Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"';
  const before = await evaluate(audioState);
  const back = await waitFor('tapworksElementCenter("MenuCanvas/Settings/BackButton")', 10);
  check(!!back, 'the first start shows the settings screen', JSON.stringify(back));
  if (back) await touch(back.x, back.y);
  const clicked = await waitFor(`${eventsOf('click')}.find(e => (e.path || e.object || '').includes('Settings/BackButton'))`, 10);
  check(!!clicked, 'a finger on the back button clicks it', JSON.stringify(clicked));
  const after = await waitFor(`(${audioState}) === 'running' && 'running'`, 5) || (await evaluate(audioState));
  check(before === 'suspended' && after === 'running', 'sound waits for the first touch, then plays', `${before} -> ${after}`);

  // 2. Level 1 by its solution, through the URL script: Play in the menu at 0.5 s loads the
  // level one frame later, and the solution's times are shifted by that; then the "+3" video.
  const loadedAt = 0.5 + 1 / 30;
  const solution = readFileSync(join(root, 'assets/solutions/level_01.txt'), 'utf8').split('\n')
    .map((l) => l.replace(/^\s*(\d+(?:\.\d+)?)(?=\s)/, (t) => (Number(t) + loadedAt).toFixed(4))).join('\n');
  const script = '0.5 click MenuCanvas/MainMenu/Content/PlayButton\n' + solution +
    '\n10 click Main Camera/HUD/Win/Panel/ExtraRewardButton\n';
  await open('?ads=fill&script=' + encodeURIComponent(script));
  await waitFor('window.tapworksFirstFrameMs', 30);
  await screenshot('level1_start');
  const win = await waitFor(`${eventsOf('win')}[0]`, 120);
  check(!!win && win.level === 1 && win.award >= 1, 'level 1 is won in the page', JSON.stringify(win));
  await sleep(1500);
  await screenshot('level1_won');
  const reward = await waitFor(`${eventsOf('extra_reward')}[0]`, 90);
  const shows = await evaluate(`${eventsOf('ad_show')}.length`);
  check(!!reward && shows === 1, 'the "+3" video plays and pays in the page', reward ? JSON.stringify(reward) :
    'ads so far: ' + JSON.stringify(await evaluate('(window.tapworksEvents || []).filter(e => /^ad_|extra/.test(e.event))')));
  await sleep(1000);
  const saved = await evaluate('window.tapworksSyncs || 0');
  check(saved > 0, 'the store was copied to IndexedDB after the save', `${saved} syncs`);

  // 3. Reload into the menu: Play opens level 2 only if the unlock was kept.
  await open('');
  await waitFor('window.tapworksFirstFrameMs', 30);
  await waitFor(`${eventsOf('scene_loaded')}.length > 0`, 20);
  const reopened = await evaluate(`${eventsOf('store_opened')}[0]`);
  check(reopened && reopened.mode === 'read_write', 'the reloaded page opens the kept store', JSON.stringify(reopened));
  await sleep(1500);
  await screenshot('menu_after_reload');
  // A turn to landscape: the canvas and the layout follow.
  await page('Emulation.setDeviceMetricsOverride', { width: 844, height: 390, deviceScaleFactor: 2, mobile: true,
    screenOrientation: { type: 'landscapePrimary', angle: 90 } });
  const turned = await waitFor('(() => { const c = document.getElementById("canvas"); const p = tapworksElementCenter(' +
    '"MenuCanvas/MainMenu/Content/PlayButton"); return c.width === 1688 && c.height === 780 && p && p.x > 300 && ' +
    'p.x < 544 && p.y > 0 && p.y < 390 && [c.width, c.height, p.x, p.y]; })()', 10);
  check(!!turned, 'turned to landscape, the canvas fills the window and Play stays on it', JSON.stringify(turned));
  await sleep(500);
  await screenshot('menu_landscape');
  const playAt = await waitFor('window.tapworksElementCenter && tapworksElementCenter("MenuCanvas/MainMenu/Content/PlayButton")', 10);
  check(!!playAt, 'the Play button is on screen', JSON.stringify(playAt) + (playAt ? '' : '; last events: ' +
    JSON.stringify(await evaluate('(window.tapworksEvents || []).slice(-12)'))));
  if (playAt) {
    await touch(playAt.x, playAt.y);
    const level = await waitFor(`${eventsOf('scene_loaded')}.find(e => e.scene > 0)`, 20);
    check(!!level && level.scene === 2, 'a finger on Play opens level 2: the win was kept across the reload', JSON.stringify(level));
    await sleep(2000);
    await screenshot('level2');
    // In the level a finger tap, a mouse click, two fingers at once and a pen each fire the
    // mechanisms once (the ball's "tap"), all through Pointer Events.
    await evaluate(pointerLog);
    const taps = async (what, act) => {
      const before = await evaluate(`${eventsOf('tap')}.length`);
      await act();
      const after = await waitFor(`${eventsOf('tap')}.length > ${before} && ${eventsOf('tap')}.length`, 5) || before;
      await sleep(300);
      const settled = await evaluate(`${eventsOf('tap')}.length`);
      return `${what}: ${settled - before}` + (after === settled ? '' : ' (late)');
    };
    const counts = [await taps('finger', () => touch(422, 195)), await taps('mouse', () => mouseClick(422, 195)),
                    await taps('two fingers', () => touch(300, 195, { x: 560, y: 195 })),
                    // A pen, made in the page: pointer events alone, no mouse or touch events.
                    await taps('pen', () => evaluate('(async () => { const c = document.getElementById("canvas"); ' +
                      'const at = { pointerId: 40, pointerType: "pen", isPrimary: true, clientX: 422, clientY: 195, bubbles: true }; ' +
                      'c.dispatchEvent(new PointerEvent("pointerdown", { ...at, buttons: 1 })); ' +
                      'await new Promise((ok) => setTimeout(ok, 120)); ' +
                      'c.dispatchEvent(new PointerEvent("pointerup", { ...at, buttons: 0 })); })()'))];
    const kinds = await evaluate('tapworksPointerLog');
    check(counts.every((c) => / 1$/.test(c)) &&
          JSON.stringify(kinds) === JSON.stringify(['touch', 'mouse', 'touch', 'touch (not primary)', 'pen']),
          'a finger tap, a mouse click, two fingers and a pen each fire the mechanisms once, as pointer events',
          counts.join(', ') + '; pointers ' + JSON.stringify(kinds));
  }

  // 4. Bad cases: the asset pack missing, then damaged; no WebGL 2; IndexedDB refused.
  for (const how of ['missing', 'damaged']) {
    breakPack = how;
    await open('?prefs=memory');
    const error = await waitFor('window.tapworksError', 20);
    check(!!error && error.includes('tapworks.data') && error.includes(how), `a ${how} asset pack is named on the page`, error);
    await screenshot('pack_' + how);
  }
  breakPack = null;
  const { identifier: noWebGL } = await page('Page.addScriptToEvaluateOnNewDocument', { source:
    'const get = HTMLCanvasElement.prototype.getContext; HTMLCanvasElement.prototype.getContext = ' +
    'function (kind, ...rest) { return kind === "webgl2" ? null : get.call(this, kind, ...rest); };' });
  await open('');
  const noGL = await waitFor('window.tapworksError', 20);
  check(!!noGL && noGL.includes('WebGL 2'), 'a browser without WebGL 2 is told so', noGL);
  await screenshot('no_webgl2');
  await page('Page.removeScriptToEvaluateOnNewDocument', { identifier: noWebGL });
  const { identifier: noIDB } = await page('Page.addScriptToEvaluateOnNewDocument', { source:
    'Object.defineProperty(window, "indexedDB", { get() { throw new DOMException("The user denied permission", ' +
    '"SecurityError"); } });' });
  await open('');
  await waitFor('window.tapworksFirstFrameMs', 30);
  const memStore = await evaluate(`${eventsOf('store_opened')}[0]`);
  const memNotice = await evaluate('window.tapworksNotice || null');
  check(!!memStore && memStore.path === '/tmp/prefs.sqlite' && !!memNotice && memNotice.includes('refused'),
    'a browser that refuses IndexedDB gets a notice and plays on in memory', JSON.stringify(memStore) + ' ' + memNotice);
  await screenshot('no_indexeddb');
  await page('Page.removeScriptToEvaluateOnNewDocument', { identifier: noIDB });
  // A damaged script is refused by its reader (an exception thrown and caught inside the
  // program), named on the page, and nothing crashes.
  await open('?prefs=memory&script=' + encodeURIComponent('0.5 jump nowhere\n'));
  const badScript = await waitFor('window.tapworksError', 20);
  check(!!badScript && badScript.includes('url_script.txt:1') && badScript.includes("unknown action 'jump'") &&
    !/abort|RuntimeError/i.test(badScript), 'a damaged script is named on the page, line and word', badScript);

  // Figures.
  let total = 0;
  for (const f of ['tapworks.wasm', 'tapworks.data', 'tapworks.js', 'tapworks_page.js', 'index.html'])
    total += gzipSync(readFileSync(join(webDir, f)), { level: 9 }).length;
  console.log(`figure: first frame ${first !== undefined ? first.toFixed(0) : '?'} ms from page load (goal < 3000 ms); ` +
              `the steps before it, ms from load: ${steps}`);
  console.log(`figure: download ${(total / 1e6).toFixed(2)} MB compressed (gzip -9; goal < 10 MB)`);
} catch (e) {
  check(false, 'the browser test ran to its end', e.stack || String(e));
} finally {
  console.log(`${passed} passed, ${failed} failed`);
  exitCode = failed > 0 ? 1 : 0;
  await browser.close();
  server.close();
  process.exit(exitCode);
}
