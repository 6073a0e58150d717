// Runs the browser build of bench_level_sim in headless Chromium and prints what it prints:
// node --experimental-websocket tests/web/bench_page.mjs BUILD_WEB_DIR
import { resolve } from 'node:path';
import { serve, launch } from './chromium.mjs';

const server = await serve(resolve(process.argv[2] || 'build/web'));
const browser = await launch();
let code = 1;
try {
  const done = new Promise((ok, bad) => {
    setTimeout(() => bad(new Error('no figure in 240 s; last console lines:\n' + browser.consoleTail.join('\n'))), 240000);
    browser.onConsole((text) => {
      if (/^level_/.test(text)) console.log(text);
      if (/^level_sim_frames_per_second/.test(text)) ok();
      if (/abort|exception/i.test(text)) bad(new Error(text));
    });
  });
  await browser.page('Page.navigate', { url: server.base + 'bench/index.html' });
  await done;
  code = 0;
} catch (e) {
  console.error('bench_page: ' + e.message);
} finally {
  await browser.close();
  server.close();
  process.exit(code);
}
