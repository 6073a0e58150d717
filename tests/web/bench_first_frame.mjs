// The page's first frame on a first visit: a fresh headless Chromium (SwiftShader) for each
// of N loads in a 390x844 phone viewport, printing each load's steps and the median.
// node --experimental-websocket tests/web/bench_first_frame.mjs BUILD_WEB_DIR [N]
import { resolve } from 'node:path';
import { serve, launch } from './chromium.mjs';

const server = await serve(resolve(process.argv[2] || 'build/web'));
const loads = Math.max(1, Number(process.argv[3] || 5));
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
const firsts = [];
let code = 0;
try {
  for (let i = 0; i < loads; i++) {
    const browser = await launch();
    try {
      await browser.page('Emulation.setDeviceMetricsOverride', { width: 390, height: 844, deviceScaleFactor: 2, mobile: true });
      await browser.page('Page.navigate', { url: server.base + 'index.html?prefs=memory' });
      let steps = null;
      for (let k = 0; k < 600 && !steps; k++) {
        await sleep(50);
        const r = await browser.page('Runtime.evaluate', { returnByValue: true, expression:
          'window.tapworksFirstFrameMs !== undefined && { first: Math.round(tapworksFirstFrameMs), ...tapworksTimes }' });
        steps = r.result.value || null;
      }
      if (!steps) throw new Error('no first frame in 30 s');
      firsts.push(steps.first);
      console.log(`load ${i + 1}: first frame ${steps.first} ms; steps (ms from load) ${JSON.stringify(steps)}`);
    } finally {
      await browser.close();
    }
  }
  firsts.sort((a, b) => a - b);
  console.log(`first_frame_ms ${firsts[firsts.length >> 1]} (median of ${loads} first visits; goal < 3000 ms)`);
} catch (e) {
  console.error('bench_first_frame: ' + e.message);
  code = 1;
} finally {
  server.close();
  process.exit(code);
}
