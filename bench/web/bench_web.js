// The browser build's figures in Debian's headless chromium (software WebGL), beside the desktop
// build's on the same machine. Not a test: run by hand after bash scripts/web.sh --no-serve:
//   node bench/web/bench_web.js [SEED] [FRAMES]
// The battle is a challenge run played by the bot (the real level scripts on a road that speeds
// up, the busiest play a fresh profile reaches), FRAMES steps long.
// Prints the download (raw, the build's gzip and brotli copies, and what the browser took off
// the wire), the time from opening the page to the title's first frame, and a battle's frame
// rate and frame cost in the page; then the desktop build's frame rate for the same battle
// headless (offscreen GL, no pacing).
'use strict';
const {execFileSync, spawn} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const root = path.resolve(__dirname, '../..');
const puppeteer = require(path.join(root, 'tests/web/node_modules/puppeteer-core'));

const seed = Number(process.argv[2] || 7);
const steps = Number(process.argv[3] || 2400);
const web = path.join(root, 'build-web');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/// The page's files as they lie in build-web/: raw, and the build's gzip and brotli copies.
function download() {
  const mb = (n) => (n / 1048576).toFixed(2).padStart(6);
  const total = {raw: 0, gz: 0, br: 0};
  for (const f of ['skarnwell.html', 'skarnwell.js', 'skarnwell.wasm', 'skarnwell.data', 'skarnwell.data.js']) {
    const size = (ext) => {
      try {
        return fs.statSync(path.join(web, f + ext)).size;
      } catch (e) {
        return fs.statSync(path.join(web, f)).size; // no smaller copy: sent as it is
      }
    };
    const raw = size('');
    const gz = size('.gz');
    const br = size('.br');
    total.raw += raw;
    total.gz += gz;
    total.br += br;
    console.log(`download ${f.padEnd(18)} ${mb(raw)} MB, ${mb(gz)} MB gzip, ${mb(br)} MB brotli`);
  }
  console.log(`download total              ${mb(total.raw)} MB, ${mb(total.gz)} MB gzip, ${mb(total.br)} MB brotli`);
}

/// Bytes the browser took off the wire for the page's requests, and the encodings it was sent.
function countTransfer(page) {
  const seen = {bytes: 0, encodings: new Set()};
  return page.createCDPSession().then(async (cdp) => {
    await cdp.send('Network.enable');
    cdp.on('Network.responseReceived', (e) => seen.encodings.add(e.response.headers['Content-Encoding'] ||
                                                                   e.response.headers['content-encoding'] || 'none'));
    cdp.on('Network.loadingFinished', (e) => { seen.bytes += e.encodedDataLength; });
    return seen;
  });
}

async function main() {
  download();
  const server = spawn('node', [path.join(root, 'scripts/web-serve.js'), web, '0'], {stdio: ['ignore', 'pipe', 'inherit']});
  const url = await new Promise((resolve) => server.stdout.on('data', (d) => {
    const m = /http:\/\/\S+/.exec(String(d));
    if (m) resolve(m[0]);
  }));
  const browser = await puppeteer.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--mute-audio']});
  try {
    // A phone over a mobile network: 10 Mbit/s down, 2 up, 60 ms round trips (a fair 4G).
    {
      const ctx = await browser.createBrowserContext();
      const page = await ctx.newPage();
      await page.setViewport({width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true});
      const cdp = await page.createCDPSession();
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions', {offline: false, latency: 60,
        downloadThroughput: 10e6 / 8, uploadThroughput: 2e6 / 8});
      await page.goto(`${url}skarnwell.html`);
      await page.waitForFunction('window.skarnwellFirstFrameMs !== undefined', {timeout: 180000});
      console.log(`page load to the title's first frame at 390x844@3 over 10 Mbit/s, 60 ms: ${(await page.evaluate('window.skarnwellFirstFrameMs')).toFixed(0)} ms`);
      await ctx.close();
    }
    // The phones' size, a desktop window, and the desktop build's own picture size (720x1280 at
    // one pixel a CSS pixel: the same pixels as the desktop figure below).
    for (const v of [{width: 390, height: 844, deviceScaleFactor: 3}, {width: 1280, height: 800, deviceScaleFactor: 1},
                     {width: 720, height: 1280, deviceScaleFactor: 1}]) {
      const size = `${v.width}x${v.height}@${v.deviceScaleFactor}`;
      const times = [];
      for (let i = 0; i < 3; ++i) {
        const ctx = await browser.createBrowserContext();
        const page = await ctx.newPage();
        await page.setViewport({...v, hasTouch: true});
        const wire = await countTransfer(page);
        await page.goto(`${url}skarnwell.html`);
        await page.waitForFunction('window.skarnwellFirstFrameMs !== undefined', {timeout: 60000});
        times.push(await page.evaluate('window.skarnwellFirstFrameMs'));
        if (i === 0) {
          console.log(`transferred to the browser for the title: ${(wire.bytes / 1048576).toFixed(2)} MB ` +
                      `(encodings ${[...wire.encodings].join(', ')})`);
        }
        await ctx.close();
      }
      console.log(`page load to the title's first frame at ${size}: ${times.map((t) => t.toFixed(0)).join(', ')} ms`);

      const ctx = await browser.createBrowserContext();
      const page = await ctx.newPage();
      const lines = [];
      page.on('console', (m) => lines.push(m.text()));
      await page.setViewport({...v, hasTouch: true});
      await page.goto(`${url}skarnwell.html?challenge&autoplay&seed=${seed}&frames=${steps}`);
      await page.waitForFunction('window.skarnwellFirstFrameMs !== undefined', {timeout: 60000});
      await sleep(5000);
      // Windows of 5 s through the battle; the busiest is the one with the most steps behind.
      const sample = () => page.evaluate(() => ({t: performance.now(), draws: Module._skarnwell_web_draws(),
        steps: Module._skarnwell_web_frames(), busy: Module._skarnwell_web_busy_ms()}));
      const windows = [];
      let a = await sample();
      while (a.steps < steps - 300) {
        await sleep(5000);
        const b = await sample();
        const s = (b.t - a.t) / 1000;
        windows.push({fps: (b.draws - a.draws) / s, steps: (b.steps - a.steps) / s, cost: (b.busy - a.busy) / Math.max(1, b.draws - a.draws)});
        a = b;
      }
      const fps = windows.map((w) => w.fps);
      const worst = windows.reduce((x, y) => (y.fps < x.fps ? y : x));
      console.log(`challenge battle at ${size}: ${windows.length} windows of 5 s, frames per second mean ${(fps.reduce((x, y) => x + y, 0) / fps.length).toFixed(1)}, ` +
                  `lowest ${worst.fps.toFixed(1)} (game steps ${worst.steps.toFixed(1)}/s, ${worst.cost.toFixed(2)} ms of wasm a frame)`);
      await ctx.close();
    }
  } finally {
    await browser.close();
    server.kill();
  }
  const saves = fs.mkdtempSync(path.join(os.tmpdir(), 'skarnwell-bench-'));
  const t0 = process.hrtime.bigint();
  const out = execFileSync(path.join(root, 'build/skarnwell'), ['--headless', '--challenge', '--autoplay', '--seed', String(seed), '--frames', String(steps), '--save-dir', saves],
                           {encoding: 'utf8', env: {...process.env, SDL_AUDIODRIVER: 'dummy'}, stdio: ['ignore', 'pipe', 'ignore']});
  const secs = Number(process.hrtime.bigint() - t0) / 1e9;
  fs.rmSync(saves, {recursive: true, force: true});
  console.log(`desktop, the same run headless at 720x1280 (offscreen GL, unpaced): ${steps} frames in ${secs.toFixed(1)} s, ${(steps / secs).toFixed(1)} frames per second`);
  console.log(out.split('\n').filter((l) => /^(battle|frames|kills|distance):/.test(l)).join(', '));
}

main().catch((e) => { console.error(e); process.exit(1); });
