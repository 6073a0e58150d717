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
  let ended = false;

  function status(text) {
    const s = $('status');
    s.textContent = text;
    s.style.display = text ? 'block' : 'none';
  }
  function fail(text) {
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

  async function sha256(buffer) {
    if (!(window.crypto && crypto.subtle)) return null;  // plain http off localhost: size only
    const d = new Uint8Array(await crypto.subtle.digest('SHA-256', buffer));
    return Array.from(d, (b) => b.toString(16).padStart(2, '0')).join('');
  }

  async function fetchChecked(name, expect) {
    let r;
    try {
      r = await fetch(name, { cache: 'no-cache' });
    } catch (e) {
      throw new Error(`${name} could not be downloaded (${e.message}).`);
    }
    if (!r.ok) throw new Error(`${name} is missing (HTTP ${r.status}).`);
    const buffer = await r.arrayBuffer();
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
    const renderer = webGL2Renderer();
    if (!renderer) {
      fail('Tapworks needs WebGL 2, which this browser does not offer (or has turned off).\n' +
           'Try a current Chrome, Firefox or Safari, with hardware acceleration on.');
      return;
    }
    let files, wasm, data;
    try {
      const r = await fetch('tapworks_files.json', { cache: 'no-cache' }).catch(() => null);
      if (!r || !r.ok) throw new Error('tapworks_files.json is missing' + (r ? ` (HTTP ${r.status}).` : '.'));
      try {
        files = await r.json();
      } catch (e) {
        throw new Error('tapworks_files.json is damaged: ' + e.message);
      }
      status('Loading Tapworks\u2026');
      [wasm, data] = await Promise.all([fetchChecked('tapworks.wasm', files['tapworks.wasm']),
                                        fetchChecked('tapworks.data', files['tapworks.data'])]);
    } catch (e) {
      fail('Tapworks could not start: ' + e.message);
      return;
    }

    window.Module = {
      canvas: $('canvas'),
      wasmBinary: wasm,
      getPreloadedPackage: () => data,
      print: onEvent,
      printErr: (line) => {
        console.warn(line);
        stderrTail.push(line);
        if (stderrTail.length > 30) stderrTail.shift();
      },
      // A software rasteriser (SwiftShader, llvmpipe) pays for every sample on the CPU: no
      // multisampling there, as on the desktop.
      preRun: [() => {
        if (/swiftshader|llvmpipe|softpipe/i.test(renderer)) ENV.TAPWORKS_MSAA = '0';
      }],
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
        mountStore((prefsPath) => {
          let code;
          try {
            code = Module.callMain(gameArguments(prefsPath));
          } catch (e) {
            if (e && e.name === 'ExitStatus') code = e.status;
            else return fail('Tapworks stopped: ' + e + '\n' + stderrTail.slice(-8).join('\n'));
          }
          if (code && !ended) Module.tapworksEnded(code);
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
