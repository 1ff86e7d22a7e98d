// The game in a real browser: headless Chromium (software WebGL 2) opens the page from a local server
// with a race on Harbour, waits for the race's first frame under the player's controls, holds a finger
// on the touch accelerator (and for a moment a second finger on a paddle), and passes once the page
// reports the player's car has moved more than 20 m.
// A screenshot of the race is kept (and must show a picture of many colours, not a blank canvas).
//
//   node browser_race.mjs PAGE_DIR OUT_DIR
//
// Exit 77 (a skip) when Chromium or the page is missing; the figures it measured are printed on the way:
// load time to the first race frame and the frame rate at 1280x720.
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { serve } from '../../web/serve.mjs';

const [pageArg, outDir] = process.argv.slice(2);
const pageDir = pageArg ? path.resolve(pageArg) : '';
const width = 1280, height = 720;

function skip(why) {
  console.log(`SKIPPED: ${why}`);
  process.exit(77);
}
function fail(why) {
  console.error(`FAILED: ${why}`);
  process.exitCode = 1;
  throw new Error(why);
}

const chromium = ['chromium', 'chromium-browser', 'google-chrome'].map((b) => {
  try {
    return execFileSync('sh', ['-c', `command -v ${b}`]).toString().trim();
  } catch {
    return '';
  }
}).find((b) => b);
if (!chromium) skip('no chromium on this machine (scripts/install-deps --web installs it)');
if (!pageDir || !fs.existsSync(path.join(pageDir, 'chicane.wasm')))
  skip(`no web build in ${pageDir} (make web builds it)`);
fs.mkdirSync(outDir, { recursive: true });

// The page's own server (web/serve.mjs), on a free port of the loopback address.
const server = await serve(pageDir, 0, (url) => { if (process.env.CHICANE_WEB_VERBOSE) console.log(`  [server] ${url}`); });
const port = server.address().port;

// Chromium speaks the DevTools protocol over two pipes (its fds 3 and 4), NUL-separated JSON.
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'chicane-chromium-'));
const flags = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox',
  '--disable-gpu-sandbox', '--remote-debugging-pipe', `--user-data-dir=${profile}`, `--window-size=${width},${height}`,
  '--autoplay-policy=no-user-gesture-required', '--no-first-run', '--disable-background-timer-throttling',
  '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows', 'about:blank'];
const browser = spawn(chromium, flags, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
let browserLog = '';
browser.stderr.on('data', (d) => { browserLog = (browserLog + d).slice(-4000); });
const toBrowser = browser.stdio[3], fromBrowser = browser.stdio[4];
let nextId = 1, buffer = '';
const pending = new Map(), listeners = [];
fromBrowser.on('data', (chunk) => {
  buffer += chunk.toString();
  if (process.env.CDP_DEBUG) console.log('cdp<', chunk.toString().slice(0, 300));
  let end;
  while ((end = buffer.indexOf('\0')) >= 0) {
    const msg = JSON.parse(buffer.slice(0, end));
    buffer = buffer.slice(end + 1);
    if (msg.id && pending.has(msg.id)) {
      const { resolve, reject } = pending.get(msg.id);
      pending.delete(msg.id);
      if (msg.error) reject(new Error(JSON.stringify(msg.error)));
      else resolve(msg.result);
    } else if (msg.method) {
      for (const l of listeners) l(msg);
    }
  }
});
function send(method, params = {}, sessionId) {
  const id = nextId++;
  toBrowser.write(JSON.stringify({ id, method, params, sessionId }) + '\0');
  return new Promise((resolve, reject) => pending.set(id, { resolve, reject }));
}

const lines = [];
const waiters = [];
listeners.push((msg) => {
  if (msg.method === 'Runtime.exceptionThrown') {
    const d = msg.params.exceptionDetails;
    console.log(`  [page exception] ${d.text} ${d.exception ? d.exception.description : ''}`);
    return;
  }
  if (msg.method !== 'Runtime.consoleAPICalled') return;
  const text = msg.params.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || '')).join(' ');
  lines.push(text);
  if (/^page: |error|abort/i.test(text) || process.env.CHICANE_WEB_VERBOSE) console.log(`  [page] ${text}`);
  for (const w of waiters.slice()) if (w.re.test(text)) { waiters.splice(waiters.indexOf(w), 1); w.resolve(text); }
});
function waitForLine(re, seconds, what) {
  const seen = lines.find((l) => re.test(l));
  if (seen) return Promise.resolve(seen);
  return new Promise((resolve, reject) => {
    const w = { re, resolve };
    waiters.push(w);
    setTimeout(() => reject(new Error(`no ${what} within ${seconds} s`)), seconds * 1000);
  });
}

let exitCode = 0;
let sendPage = () => Promise.reject(new Error('no page'));
try {
  const { targetInfos } = await send('Target.getTargets');
  const page = targetInfos.find((t) => t.type === 'page');
  const { sessionId } = await send('Target.attachToTarget', { targetId: page.targetId, flatten: true });
  const s = (m, p) => send(m, p, sessionId);
  sendPage = s;
  await s('Runtime.enable');
  await s('Page.enable');
  await s('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: false });
  await s('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  // CHICANE_WEB_ARGS adds to the game's command line (figures: --fixed-scale).
  const args = encodeURIComponent(`--race Harbour --opponents 3 --laps 1 --seed 7 ${process.env.CHICANE_WEB_ARGS || ''}`.trim());
  const opened = Date.now();
  const nav = await s('Page.navigate', { url: `http://127.0.0.1:${port}/index.html?args=${args}` });
  if (nav.errorText) fail(`the page did not load: ${nav.errorText}`);

  const first = await waitForLine(/^page: first race frame/, Number(process.env.CHICANE_WEB_WAIT || 300), 'race frame');
  console.log(`figure: first race frame ${((Date.now() - opened) / 1000).toFixed(1)} s after opening the page (${first})`);
  const gl = await s('Runtime.evaluate', {
    expression: "(() => { const c = document.createElement('canvas').getContext('webgl2'); " +
      "const d = c && c.getExtension('WEBGL_debug_renderer_info'); " +
      "return c ? (d ? c.getParameter(d.UNMASKED_RENDERER_WEBGL) : c.getParameter(c.RENDERER)) : 'none'; })()",
    returnByValue: true,
  });
  console.log(`WebGL 2 renderer: ${gl.result.value}`);

  // A finger on the accelerator pedal (its place: 100 x 100 pixels, 20 from the right, 10 from the
  // bottom), and a moment later a second one on the up paddle (25 from the left, 120 from the bottom):
  // the pedal stays held through the other finger's touches.
  const gas = { x: width - 70, y: height - 60, id: 1, radiusX: 8, radiusY: 8, force: 1 };
  const paddle = { x: 75, y: height - 170, id: 2, radiusX: 8, radiusY: 8, force: 1 };
  await s('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [gas] });
  await new Promise((r) => setTimeout(r, 1500));
  await s('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [gas, paddle] });
  await new Promise((r) => setTimeout(r, 300));
  // (A touch event lists the fingers still down; the paddle's finger leaves, the pedal's stays.)
  await s('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [gas] });
  const moved = await waitForLine(/^page: player car moved [2-9]\d m|^page: player car moved \d{3,} m/, 180,
    'report of the car moving 20 m');
  const status = await s('Runtime.evaluate', { expression: 'JSON.stringify(Module.chicaneStatus)', returnByValue: true });
  console.log(`page status: ${status.result.value}`);
  const st = JSON.parse(status.result.value);
  if (!(st.moved > 20)) fail(`the car moved ${st.moved} m after "${moved}"`);
  // A few more seconds of racing for the frame-rate line and a picture of the car under way.
  await waitForLine(/^page: [\d.]+ fps/, 60, 'frame-rate line').catch(() => {});
  const shot = await s('Page.captureScreenshot', { format: 'png' });
  await s('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  const png = Buffer.from(shot.data, 'base64');
  const shotFile = path.join(outDir, 'browser-race.png');
  fs.writeFileSync(shotFile, png);
  const colours = countColours(png);
  console.log(`screenshot ${shotFile}: ${colours} colours`);
  if (colours < 500) fail(`the screenshot has only ${colours} colours: is the canvas blank?`);
  const fps = lines.filter((l) => /^page: [\d.]+ fps/.test(l));
  const scene = lines.find((l) => /^page: scene Track_/.test(l));
  if (scene) console.log(`figure: ${scene.slice(6)} (the track's first frame, before its opening flight)`);
  if (fps.length) console.log(`figure: ${fps[fps.length - 1].slice(6)}, ${width}x${height} in headless Chromium`);
  console.log('PASSED: the player\'s car moved more than 20 m on the touch accelerator');
} catch (e) {
  if (!process.exitCode) console.error(`FAILED: ${e.message}`);
  try {
    const st = await Promise.race([sendPage('Runtime.evaluate', {
      expression: "JSON.stringify({status: document.getElementById('status').textContent, ran: !!(window.Module && Module.calledRun), loading: document.getElementById('loading').style.display, " +
        "game: (window.Module || {}).chicaneStatus || null})", returnByValue: true }), new Promise((r) => setTimeout(r, 5000))]);
    if (st) console.error(`page state: ${st.result.value}`);
  } catch {}
  console.error('last page lines:\n  ' + lines.slice(-25).join('\n  '));
  if (browserLog && process.env.CHICANE_WEB_VERBOSE) console.error('browser said:\n' + browserLog);
  exitCode = 1;
} finally {
  browser.kill();
  server.close();
  await new Promise((r) => setTimeout(r, 500));
  try { fs.rmSync(profile, { recursive: true, force: true }); } catch {}
}
process.exit(exitCode || process.exitCode || 0);

// The number of distinct colours of a PNG (8-bit RGB or RGBA, as Chromium writes them).
function countColours(buf) {
  const w = buf.readUInt32BE(16), h = buf.readUInt32BE(20), depth = buf[24], type = buf[25];
  if (depth !== 8 || (type !== 2 && type !== 6)) return 0;
  const bpp = type === 6 ? 4 : 3;
  const idat = [];
  for (let p = 8; p < buf.length;) {
    const len = buf.readUInt32BE(p), kind = buf.toString('ascii', p + 4, p + 8);
    if (kind === 'IDAT') idat.push(buf.subarray(p + 8, p + 8 + len));
    p += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = w * bpp, px = Buffer.alloc(stride * h);
  for (let y = 0; y < h; ++y) {
    const f = raw[y * (stride + 1)], src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= bpp ? px[y * stride + x - bpp] : 0, b = y > 0 ? px[(y - 1) * stride + x] : 0;
      const c = x >= bpp && y > 0 ? px[(y - 1) * stride + x - bpp] : 0;
      let v = src[x];
      if (f === 1) v += a;
      else if (f === 2) v += b;
      else if (f === 3) v += (a + b) >> 1;
      else if (f === 4) { const p0 = a + b - c, pa = Math.abs(p0 - a), pb = Math.abs(p0 - b), pc = Math.abs(p0 - c); v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c; }
      px[y * stride + x] = v & 255;
    }
  }
  const seen = new Set();
  for (let i = 0; i < px.length; i += bpp) seen.add((px[i] << 16) | (px[i + 1] << 8) | px[i + 2]);
  return seen.size;
}
