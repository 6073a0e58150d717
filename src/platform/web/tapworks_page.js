// The page around the game: checks WebGL 2, fetches and checks the program and the asset pack
// against tapworks_files.json, keeps the store on IndexedDB, starts audio on the first touch,
// and keeps the game's event log (window.tapworksEvents; shown with ?log=1).
//
// URL parameters: scene=N, seed=N, ads=fill|nofill|fail|slow, script=<script text>, log=1,
// prefs=memory (a store that is not kept).
'use strict';
(function () {
  const params = new URLSearchParams(location.search);
  const $ = (id) => document.getElementById(id);
  const events = (window.tapworksEvents = []);
  const stderrTail = [];
  const kMaxEvents = 20000;
  const showLog = params.get('log') === '1';
  const pageStart = performance.now();
  // How long each step before the first frame took (ms from page load), for the test's figures.
  const times = (window.tapworksTimes = {});
  const mark = (name) => (times[name] = Math.round(performance.now() - pageStart));
  let ended = false;

  function status(text) {
    const s = $('status');
    s.textContent = text;
    s.style.display = text ? 'block' : 'none';
  }
  // The first failure is the one shown: what follows from it says less.
  function fail(text) {
    if (window.tapworksError !== undefined) return;
    status('');
    const e = $('error');
    e.textContent = text;
    e.style.display = 'block';
    window.tapworksError = text;
  }
  let noticeTimer = 0;
  function notice(text, seconds) {
    const n = $('notice');
    n.textContent = text;
    n.style.display = 'block';
    window.tapworksNotice = text;
    clearTimeout(noticeTimer);
    if (seconds) noticeTimer = setTimeout(() => (n.style.display = 'none'), seconds * 1000);
  }

  // The WebGL 2 renderer's name, '' when there is none.
  function webGL2Renderer() {
    try {
      const gl = document.createElement('canvas').getContext('webgl2');
      if (!gl) return '';
      const info = gl.getExtension('WEBGL_debug_renderer_info');
      const name = (info && gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) || gl.getParameter(gl.RENDERER) || 'WebGL 2';
      const lose = gl.getExtension('WEBGL_lose_context');
      if (lose) lose.loseContext();
      return String(name);
    } catch (e) {
      return '';
    }
  }

  // The first WebGL context of a visit starts the browser's GPU side, which takes longer than
  // anything else before the first frame. A worker pays for that while the page downloads
  // and compiles; the page's own check after it is then quick. Resolves when that is done
  // (at once where workers have no OffscreenCanvas).
  function warmUpWebGL() {
    return new Promise((done) => {
      let worker;
      try {
        const code = 'let ok = false; try { ok = typeof OffscreenCanvas !== "undefined" && ' +
          '!!new OffscreenCanvas(1, 1).getContext("webgl2"); } catch (e) {} postMessage(ok);';
        worker = new Worker(URL.createObjectURL(new Blob([code], { type: 'text/javascript' })));
      } catch (e) {
        return done();
      }
      const finish = () => {
        worker.terminate();
        done();
      };
      worker.onmessage = finish;
      worker.onerror = finish;
      setTimeout(finish, 3000);
    });
  }

  async function sha256(buffer) {
    if (!(window.crypto && crypto.subtle)) return null;  // plain http off localhost: size only
    const d = new Uint8Array(await crypto.subtle.digest('SHA-256', buffer));
    return Array.from(d, (b) => b.toString(16).padStart(2, '0')).join('');
  }

  // A download that always resolves, to { buffer } or { error }: one started early and then
  // not needed (no WebGL 2, another file missing) leaves no unhandled rejection behind.
  function download(name) {
    const failed = (e) => ({ error: `${name} could not be downloaded (${e.message}).` });
    return fetch(name, { cache: 'no-cache' }).then(
      (r) => (r.ok ? r.arrayBuffer().then((buffer) => ({ buffer }), failed) : { error: `${name} is missing (HTTP ${r.status}).` }),
      failed);
  }

  async function checked(name, downloaded, expect) {
    const { buffer, error } = await downloaded;
    if (error) throw new Error(error);
    if (expect) {
      if (buffer.byteLength !== expect.size)
        throw new Error(`${name} is damaged: ${buffer.byteLength} bytes instead of ${expect.size}.`);
      const sum = await sha256(buffer);
      if (sum && sum !== expect.sha256) throw new Error(`${name} is damaged: its checksum does not match.`);
    }
    return buffer;
  }

  // --- the store on IndexedDB ------------------------------------------------------------
  let storeKept = false, syncing = false, syncAgain = false;
  function syncStore() {
    if (!storeKept) return;
    if (syncing) {
      syncAgain = true;
      return;
    }
    syncing = true;
    Module.FS.syncfs(false, (err) => {
      syncing = false;
      window.tapworksSyncs = (window.tapworksSyncs || 0) + 1;
      if (err) {
        storeKept = false;
        notice('This browser refused to keep your progress (' + (err.message || err.name || err) +
               '). The game goes on; a reload will lose this session\u2019s stars.');
        return;
      }
      if (syncAgain) {
        syncAgain = false;
        syncStore();
      }
    });
  }
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') syncStore();
  });
  window.addEventListener('pagehide', syncStore);

  function mountStore(done) {
    const FS = Module.FS;
    if (params.get('prefs') === 'memory') return done('/tmp/prefs.sqlite');
    try {
      FS.mkdir('/save');
      FS.mount(FS.filesystems.IDBFS, {}, '/save');
    } catch (e) {
      notice('This browser cannot keep your progress: it is kept only until the page closes.');
      return done('/tmp/prefs.sqlite');
    }
    let answered = false;
    const inMemory = (why) => {
      if (answered) return;
      answered = true;
      notice('This browser refused to keep your progress (' + why + '); it is kept only until the page closes.');
      done('/tmp/prefs.sqlite');
    };
    // Private windows may never answer: play on after a while.
    const timer = setTimeout(() => inMemory('no answer from its storage'), 4000);
    try {
      FS.syncfs(true, (err) => {
        clearTimeout(timer);
        if (answered) return;
        if (err) return inMemory(err.message || err.name || String(err));
        answered = true;
        storeKept = true;
        done('/save/prefs.sqlite');
      });
    } catch (e) {
      clearTimeout(timer);
      inMemory(e.message || String(e));
    }
  }

  // --- audio starts on the first touch, as browsers require --------------------------------
  function resumeAudio() {
    const ctx = window.Module && Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state !== 'running') ctx.resume();
  }
  for (const type of ['pointerdown', 'touchend', 'keydown', 'mousedown'])
    window.addEventListener(type, resumeAudio, { capture: true, passive: true });

  // --- the game's arguments from the URL ------------------------------------------------------
  function gameArguments(prefsPath) {
    const args = ['--events', '--prefs', prefsPath, '--log', '/tmp/tapworks.log',
                  '--size', `${Math.max(1, innerWidth)}x${Math.max(1, innerHeight)}`];
    for (const name of ['scene', 'seed', 'ads', 'seconds']) {
      const v = params.get(name);
      if (v !== null) args.push('--' + name, v);
    }
    const script = params.get('script');
    if (script !== null) {
      Module.FS.writeFile('/tmp/url_script.txt', script);
      args.push('--script', '/tmp/url_script.txt');
    }
    return args;
  }

  function onEvent(line) {
    let e;
    try {
      e = JSON.parse(line);
    } catch (err) {
      console.log(line);
      return;
    }
    if (events.length < kMaxEvents) events.push(e);
    if (showLog) {
      const log = $('log');
      log.textContent += line + '\n';
      if (log.textContent.length > 200000) log.textContent = log.textContent.slice(-100000);
      log.scrollTop = log.scrollHeight;
    }
  }

  // Where a UI element is on the page, in CSS pixels (null when not on screen).
  window.tapworksElementCenter = (path) => {
    if (!window.Module || !Module._tapworks_element_center || !Module.calledRun) return null;
    const r = Module.ccall('tapworks_element_center', 'string', ['string'], [path]);
    if (!r) return null;
    const [fx, fy] = r.split(' ').map(Number);
    const box = $('canvas').getBoundingClientRect();
    return { x: box.left + fx * box.width, y: box.top + fy * box.height };
  };

  async function start() {
    if (showLog) $('log').style.display = 'block';
    // Everything is asked for at once. The WebGL check, which on a first visit waits for the
    // browser's GPU side to start (the slowest step before the first frame), runs beside the
    // downloads, the compile and the runtime's start, and only the game's own start waits
    // for it. The program compiles while its checksum is worked out, and runs only once
    // that matches.
    const manifest = fetch('tapworks_files.json', { cache: 'no-cache' }).catch(() => null);
    const wasmDownload = download('tapworks.wasm');
    const dataDownload = download('tapworks.data');
    const compiling = wasmDownload.then(({ buffer }) => (buffer ? WebAssembly.compile(buffer) : null)).catch(() => null);
    const webGL = warmUpWebGL().then(() => {
      const renderer = webGL2Renderer();
      mark('webgl');
      if (!renderer)
        fail('Tapworks needs WebGL 2, which this browser does not offer (or has turned off).\n' +
             'Try a current Chrome, Firefox or Safari, with hardware acceleration on.');
      return renderer;
    });
    let files, wasm, data, compiled;
    try {
      const r = await manifest;
      if (!r || !r.ok) throw new Error('tapworks_files.json is missing' + (r ? ` (HTTP ${r.status}).` : '.'));
      try {
        files = await r.json();
      } catch (e) {
        throw new Error('tapworks_files.json is damaged: ' + e.message);
      }
      [wasm, data] = await Promise.all([checked('tapworks.wasm', wasmDownload, files['tapworks.wasm']),
                                        checked('tapworks.data', dataDownload, files['tapworks.data'])]);
      compiled = await compiling;
    } catch (e) {
      fail('Tapworks could not start: ' + e.message);
      return;
    }
    mark('fetched');
    if (window.tapworksError !== undefined) return;

    // Runs a step of the program; false (and the page says why) when it ended or failed.
    const run = (step) => {
      let code;
      try {
        code = step();
      } catch (e) {
        if (e && e.name === 'ExitStatus') code = e.status;
        else {
          fail('Tapworks stopped: ' + e + '\n' + stderrTail.slice(-8).join('\n'));
          return false;
        }
      }
      if (code && !ended) Module.tapworksEnded(code);
      return !code && !ended;
    };
    window.Module = {
      canvas: $('canvas'),
      wasmBinary: wasm,
      getPreloadedPackage: () => data,
      // The module compiled above; without it (a browser that would not compile it apart)
      // the runtime compiles wasmBinary itself and reports what goes wrong.
      instantiateWasm: compiled ? (imports, done) => {
        WebAssembly.instantiate(compiled, imports).then((instance) => done(instance, compiled),
          (e) => fail('Tapworks could not start: tapworks.wasm: ' + e.message));
        return {};
      } : undefined,
      print: onEvent,
      printErr: (line) => {
        console.warn(line);
        stderrTail.push(line);
        if (stderrTail.length > 30) stderrTail.shift();
      },
      onAbort: (what) => fail('Tapworks stopped: ' + what + '\n' + stderrTail.slice(-8).join('\n')),
      tapworksStoreSaved: syncStore,
      tapworksNotice: (text) => notice(text),
      tapworksFrameDrawn: (frame) => {
        if (window.tapworksFirstFrameMs === undefined) {
          window.tapworksFirstFrameMs = performance.now() - pageStart;
          status('');
          console.log(`tapworks: first frame ${window.tapworksFirstFrameMs.toFixed(0)} ms after page load`);
        }
        window.tapworksFrame = frame;
      },
      tapworksEnded: (code) => {
        ended = true;
        syncStore();
        window.tapworksExit = code;
        if (code) fail('Tapworks stopped (code ' + code + '):\n' + stderrTail.slice(-8).join('\n'));
        else status('Thanks for playing. Reload the page to play again.');
      },
      onRuntimeInitialized: () => {
        mark('runtime');
        // The game loads as soon as the store is there; its window waits for WebGL.
        mountStore((prefsPath) => {
          mark('store');
          if (!run(() => Module.callMain(gameArguments(prefsPath)))) return;
          mark('game');
          webGL.then((renderer) => {
            if (!renderer || ended) return;
            // A software rasteriser (SwiftShader, llvmpipe) pays for every sample on the
            // CPU: no multisampling there, as on the desktop (web_run.cpp asks).
            Module.tapworksSoftwareRenderer = /swiftshader|llvmpipe|softpipe/i.test(renderer);
            if (run(() => Module._tapworks_open_window())) mark('window');
          });
        });
      },
    };
    const s = document.createElement('script');
    s.src = 'tapworks.js';
    s.onerror = () => fail('Tapworks could not start: tapworks.js is missing.');
    document.body.appendChild(s);
  }
  start();
})();
