// What the browser test and the browser benchmark share: a static server for a folder on
// 127.0.0.1 and headless Chromium (SwiftShader WebGL) driven over the DevTools protocol, on
// its own WebSocket, so nothing from npm is needed.
import { spawn } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, rmSync, existsSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, extname } from 'node:path';
import { createRequire } from 'node:module';

// node 22 has WebSocket built in, node 20 with --experimental-websocket; else Debian's node-ws.
const WebSocketClient = globalThis.WebSocket || createRequire(import.meta.url)('/usr/share/nodejs/ws');

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.json': 'application/json' };

// Serves `dir` on a free port; `alter(name, body)` may return another body, or null for a 404.
export async function serve(dir, alter = (name, body) => body) {
  const server = createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    if (name.split('/').includes('..')) return res.writeHead(400).end();
    const path = join(dir, name);
    const body = existsSync(path) && statSync(path).isFile() ? alter(name, readFileSync(path)) : null;
    if (body === null) return res.writeHead(404).end('not found');
    res.writeHead(200, { 'Content-Type': types[extname(name)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
    res.end(body);
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  return { base: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() };
}

// Starts Chromium with one page attached. `page(method, params)` sends to the page,
// `consoleTail` keeps its last console lines and exceptions, `onConsole(fn)` sees each.
export async function launch() {
  const profile = mkdtempSync(join(tmpdir(), 'tapworks-chromium-'));
  const chrome = spawn(process.env.CHROMIUM || '/usr/bin/chromium', [
    '--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox',
    '--no-first-run', '--no-default-browser-check', '--disable-gpu-sandbox', '--mute-audio',
    `--user-data-dir=${profile}`, '--remote-debugging-port=0', 'about:blank'], { stdio: ['ignore', 'ignore', 'pipe'] });
  const wsUrl = await new Promise((ok, bad) => {
    let text = '';
    const timer = setTimeout(() => bad(new Error('Chromium did not start: ' + text.slice(-500))), 30000);
    chrome.stderr.on('data', (d) => {
      text += d;
      const m = text.match(/DevTools listening on (ws:\/\/\S+)/);
      if (m) {
        clearTimeout(timer);
        ok(m[1]);
      }
    });
    chrome.on('exit', (code) => bad(new Error(`Chromium exited (${code}): ` + text.slice(-500))));
  });
  const ws = new WebSocketClient(wsUrl);
  await new Promise((ok, bad) => {
    ws.onopen = ok;
    ws.onerror = bad;
  });
  let nextId = 1;
  const waiting = new Map();
  const consoleTail = [];
  const listeners = [];
  ws.onmessage = (m) => {
    const msg = JSON.parse(m.data);
    if (msg.method === 'Runtime.consoleAPICalled' || msg.method === 'Runtime.exceptionThrown') {
      const p = msg.params;
      const text = p.args ? p.args.map((a) => a.value ?? a.description ?? '').join(' ')
                          : (p.exceptionDetails.exception?.description || p.exceptionDetails.text);
      consoleTail.push(`${p.type || 'exception'}: ${text}`);
      if (consoleTail.length > 15) consoleTail.shift();
      for (const fn of listeners) fn(text, p.type || 'exception');
    }
    if (msg.id && waiting.has(msg.id)) {
      const { ok, bad } = waiting.get(msg.id);
      waiting.delete(msg.id);
      if (msg.error) bad(new Error(JSON.stringify(msg.error)));
      else ok(msg.result);
    }
  };
  const send = (method, params = {}, sessionId) => {
    const id = nextId++;
    ws.send(JSON.stringify({ id, method, params, sessionId }));
    return new Promise((ok, bad) => waiting.set(id, { ok, bad }));
  };
  const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
  const { sessionId } = await send('Target.attachToTarget', { targetId, flatten: true });
  const page = (method, params) => send(method, params, sessionId);
  await page('Page.enable');
  await page('Runtime.enable');
  return {
    page,
    consoleTail,
    onConsole: (fn) => listeners.push(fn),
    async close() {
      try {
        await send('Browser.close');
      } catch (e) { /* gone already */ }
      ws.close();
      if (chrome.exitCode === null) {
        chrome.kill();
        await new Promise((ok) => { chrome.on('exit', ok); setTimeout(ok, 5000); });
      }
      // Chromium's helper processes can still be writing the profile just after the browser
      // exits; the checks are done by now, so a folder that will not go is only reported.
      for (let tries = 0; ; ++tries) {
        try {
          rmSync(profile, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
          break;
        } catch (e) {
          if (tries >= 5) {
            console.error(`note: could not remove ${profile}: ${e.code || e.message}`);
            break;
          }
          await new Promise((ok) => setTimeout(ok, 1000));
        }
      }
    },
  };
}
