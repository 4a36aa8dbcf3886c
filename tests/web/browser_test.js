// The browser test: the web build in Debian's headless chromium, driven by puppeteer-core.
//   node browser_test.js URL DESKTOP_BINARY SHOT_DIR
// URL is the served build-web/ folder, DESKTOP_BINARY the desktop build's skarnwell, which plays
// the same seeded level headless for the determinism check. Screenshots go to SHOT_DIR.
'use strict';
const assert = require('assert/strict');
const {execFileSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const [base, desktopBinary, shotDir] = process.argv.slice(2);
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const SEED = 7;
const BATTLE = `level=1&autoplay&seed=${SEED}`;
const PHONES = [
  {name: 'phone-390x844', width: 390, height: 844, deviceScaleFactor: 3, isMobile: false, hasTouch: true},
  {name: 'phone-412x915', width: 412, height: 915, deviceScaleFactor: 3, isMobile: false, hasTouch: true},
];
// One kind of device for all three: puppeteer reloads the page when touch or mobile emulation changes.
const DESKTOP = {name: 'desktop-1280x800', width: 1280, height: 800, deviceScaleFactor: 1, isMobile: false, hasTouch: true};
const SAVES = ['userData.dat', 'tecData.dat', 'achData.dat'];

let passed = 0;
let failed = 0;
function check(name, fn) {
  return Promise.resolve().then(fn).then(() => {
    passed++;
    console.log(`ok   ${name}`);
  }, (e) => {
    failed++;
    console.log(`FAIL ${name}: ${e && e.stack ? e.stack : e}`);
  });
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/// A page of the game with its console kept.
async function openGame(context, viewport, query) {
  const page = await context.newPage();
  page.lines = [];
  page.errors = [];
  page.on('console', (m) => page.lines.push(m.text()));
  page.on('pageerror', (e) => page.errors.push(e.message));
  await page.setViewport(viewport);
  await page.goto(`${base}skarnwell.html${query ? '?' + query : ''}`);
  await page.waitForFunction('window.skarnwellFirstFrameMs !== undefined', {timeout: 60000});
  return page;
}

const frames = (page) => page.evaluate(() => Module._skarnwell_web_frames());
const shownTypes = (page) => page.evaluate(() => Module.ccall('skarnwell_web_shown_types', 'string', [], []));

/// Waits until `pred` holds for the page, stepping no faster than the game does.
async function waitFor(page, what, pred, timeoutMs) {
  const start = Date.now();
  for (;;) {
    if (await pred()) return;
    if (page.errors.length) throw new Error(`${what}: the page failed: ${page.errors.join('; ')}`);
    if (Date.now() - start > timeoutMs) throw new Error(`${what}: not within ${timeoutMs / 1000} s`);
    await sleep(200);
  }
}

/// Where a shown node of that name is, in CSS pixels, or null.
async function nodeAt(page, name) {
  const at = await page.evaluate((n) => Module.ccall('skarnwell_web_node_position', 'string', ['string'], [n]), name);
  if (!at) return null;
  const [x, y] = at.split(' ').map(Number);
  return {x, y};
}

/// How much of a screenshot is drawn: the share of pixels unlike the commonest colour, and how
/// many colours there are (read back through the browser's own PNG decoder).
async function pictureStats(analyzer, file) {
  const b64 = fs.readFileSync(file).toString('base64');
  return analyzer.evaluate(async (data) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + data;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, c.width, c.height).data;
    const counts = new Map();
    for (let i = 0; i < px.length; i += 16) { // every fourth pixel is plenty
      const key = (px[i] >> 3) << 10 | (px[i + 1] >> 3) << 5 | (px[i + 2] >> 3);
      counts.set(key, (counts.get(key) || 0) + 1);
    }
    let top = 0;
    let total = 0;
    for (const n of counts.values()) { top = Math.max(top, n); total += n; }
    return {width: c.width, height: c.height, colours: counts.size, drawn: 1 - top / total};
  }, b64);
}

async function shoot(page, analyzer, name, viewport) {
  const file = path.join(shotDir, `${name}-${viewport.name}.png`);
  await page.screenshot({path: file});
  const s = await pictureStats(analyzer, file);
  assert.equal(s.width, Math.round(viewport.width * viewport.deviceScaleFactor), `${name}: picture width`);
  // A drawn frame: most of the page is not one colour (the borders beside the game are), and
  // the picture has the colours of real art rather than a clear colour and a box.
  assert.ok(s.drawn > 0.3 && s.colours > 200, `${name} at ${viewport.name} looks blank: ${JSON.stringify(s)}`);
  return file;
}

/// Sets the page's size and waits until the canvas has taken it (and a few frames are drawn).
async function resize(page, viewport) {
  await page.setViewport(viewport);
  await page.waitForFunction((w) => {
    const c = document.getElementById('canvas');
    return c.clientWidth === w && c.width > 0;
  }, {timeout: 10000}, viewport.width);
  const drawn = await page.evaluate(() => Module._skarnwell_web_draws());
  await page.waitForFunction((d) => Module._skarnwell_web_draws() > d + 3, {timeout: 10000}, drawn);
}

/// Waits until two pictures of the page half a second apart are the same (what comes in has
/// come in), or `maxMs` has passed: some screens keep a light moving.
async function settle(page, maxMs) {
  const start = Date.now();
  let last = Buffer.from(await page.screenshot());
  while (Date.now() - start < maxMs) {
    await sleep(500);
    const now = Buffer.from(await page.screenshot());
    if (now.equals(last)) return;
    last = now;
  }
}

/// Every viewport in turn, without reloading: the canvas follows the page's size.
async function shootAllSizes(page, analyzer, name) {
  for (const v of [...PHONES, DESKTOP]) {
    await resize(page, v);
    await shoot(page, analyzer, name, v);
  }
  await resize(page, PHONES[0]);
}

/// What the desktop build says of the same seeded level, headless, from a fresh profile.
function desktopRun() {
  const saves = fs.mkdtempSync(path.join(os.tmpdir(), 'skarnwell-web-test-'));
  try {
    const out = execFileSync(desktopBinary, ['--headless', '--level', '1', '--autoplay', '--seed', String(SEED), '--save-dir', saves],
                             {encoding: 'utf8', env: {...process.env, SDL_AUDIODRIVER: 'dummy'}, stdio: ['ignore', 'pipe', 'ignore']});
    const files = {};
    for (const f of SAVES) files[f] = [...fs.readFileSync(path.join(saves, f))];
    return {report: battleReport(out.split('\n')), files};
  } finally {
    fs.rmSync(saves, {recursive: true, force: true});
  }
}

/// A profile's bytes with a battle's diamonds and coins paid in (little-endian counts at 0 and 4).
function paid(profile, report) {
  const figure = (name) => Number(report.find((l) => l.startsWith(name + ': ')).split(' ')[1]);
  const out = Buffer.from(profile);
  out.writeInt32LE(out.readInt32LE(0) + figure('diamonds'), 0);
  out.writeInt32LE(out.readInt32LE(4) + figure('coins'), 4);
  return [...out];
}

/// The lines a direct battle prints when it ends, from "battle:" to "state:", less how fast it
/// ran (the desktop says that on standard error, the page in the same console).
function battleReport(lines) {
  const from = lines.findIndex((l) => /^battle: /.test(l));
  const to = lines.findIndex((l) => /^state: /.test(l));
  return from >= 0 && to > from ? lines.slice(from, to + 1).filter((l) => !/^speed: /.test(l)) : null;
}

async function main() {
  fs.mkdirSync(shotDir, {recursive: true});
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    // Software WebGL: these machines have no GPU.
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--mute-audio'],
  });
  const analyzer = await browser.newPage();
  try {
    const expected = desktopRun();
    assert.ok(expected.report, 'the desktop build printed no battle report');

    // The title, then PLAY tapped with a finger, on a fresh profile.
    const first = await browser.createBrowserContext();
    const title = await openGame(first, PHONES[0]);
    await check('the title shows its PLAY button and a drawn frame', async () => {
      await waitFor(title, 'the PLAY button', () => nodeAt(title, 'play_btn'), 20000);
      await sleep(300);
      await shootAllSizes(title, analyzer, 'title');
    });
    await check('a hidden tab stops the game and a shown one goes on', async () => {
      const setHidden = (hidden) => title.evaluate((h) => {
        Object.defineProperty(document, 'hidden', {configurable: true, get: () => h});
        Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => (h ? 'hidden' : 'visible')});
        document.dispatchEvent(new Event('visibilitychange'));
      }, hidden);
      await setHidden(true);
      await sleep(200);
      const stopped = await frames(title);
      await sleep(800);
      assert.equal(await frames(title), stopped, 'the game stepped while the tab was hidden');
      await setHidden(false);
      await waitFor(title, 'the game going on', async () => (await frames(title)) > stopped + 10, 5000);
    });
    await check('tapping PLAY opens the level map, and the first touch lets the page be heard', async () => {
      assert.equal(await title.evaluate(() => Module.skarnwellAudioState()), 'suspended', 'sound before any touch');
      const play = await nodeAt(title, 'play_btn');
      assert.ok(play, 'no PLAY button');
      await title.touchscreen.tap(play.x, play.y);
      await waitFor(title, 'the sound resumed', async () => (await title.evaluate(() => Module.skarnwellAudioState())) === 'running', 5000);
      await waitFor(title, 'the level map', async () => /ChooseLevelScene/.test(await shownTypes(title)), 20000);
      // Its loading cover goes once the map's pictures are in.
      const shown = await frames(title);
      await waitFor(title, 'the map drawn', async () => (await frames(title)) > shown + 120, 20000);
      await shootAllSizes(title, analyzer, 'map');
    });
    await check("the back gesture is the game's back key on the map, and the page stays", async () => {
      const before = title.url();
      await title.goBack();
      await sleep(500);
      assert.equal(title.url(), before);
      assert.ok(/ChooseLevelScene/.test(await shownTypes(title)), 'the map is gone');
      const shown = await frames(title);
      await waitFor(title, 'the map going on', async () => (await frames(title)) > shown + 10, 5000);
    });
    await first.close();

    // A desktop window: the mouse is the finger, on a picture with bars beside it.
    const mouse = await browser.createBrowserContext();
    const wide = await openGame(mouse, DESKTOP);
    await check('a mouse click on PLAY in a wide window opens the level map', async () => {
      await waitFor(wide, 'the PLAY button', () => nodeAt(wide, 'play_btn'), 20000);
      const play = await nodeAt(wide, 'play_btn');
      assert.ok(Math.abs(play.x - DESKTOP.width / 2) < 40, `PLAY is not in the middle of the window: ${JSON.stringify(play)}`);
      // A click beside the picture is not a click on PLAY.
      await wide.mouse.click(40, play.y);
      await sleep(500);
      assert.ok(!/ChooseLevelScene/.test(await shownTypes(wide)), 'a click on the bar opened the map');
      await wide.mouse.click(play.x, play.y);
      await waitFor(wide, 'the level map', async () => /ChooseLevelScene/.test(await shownTypes(wide)), 20000);
    });
    await mouse.close();

    // Level 1 played by the bot, from a fresh profile, as the desktop played it.
    const second = await browser.createBrowserContext();
    const battle = await openGame(second, PHONES[0], BATTLE);
    await check('the bot plays level 1 to the win screen', async () => {
      await waitFor(battle, 'the battle', async () => /FightLayer/.test(await shownTypes(battle)), 20000);
      await waitFor(battle, 'the battle under way', async () => (await frames(battle)) > 600, 30000);
      await shootAllSizes(battle, analyzer, 'battle');
      await waitFor(battle, 'the end of the battle', async () => battleReport(battle.lines), 120000);
      await waitFor(battle, 'the win screen', async () => /GameWinLayer/.test(await shownTypes(battle)), 10000);
      await settle(battle, 8000); // its stars and figures count in
      await shootAllSizes(battle, analyzer, 'result');
    });
    await check('the browser ends the battle with the desktop figures and state', async () => {
      const got = battleReport(battle.lines);
      assert.ok(got, 'the page printed no battle report');
      assert.deepEqual(got, expected.report);
      assert.ok(got.includes('battle: won'), 'the bot did not win level 1');
    });
    await check('the saved profile survives a reload, byte for byte the desktop one', async () => {
      await waitFor(battle, 'the saves stored', () => battle.evaluate(() => Module.skarnwellStored > 0 && !Module.skarnwellStoring), 10000);
      await battle.close();
      // The page again, as a player comes back to it: the game reads the stored profile.
      const back = await openGame(second, PHONES[0]);
      await waitFor(back, 'the profile read', () => back.evaluate(() => Module._skarnwell_web_frames() > 5), 10000);
      assert.ok(!back.lines.some((l) => /no profile at/.test(l)), 'the game started a new profile after the reload');
      // The desktop run ends as the result is known, the page only after the win screen has
      // paid the battle's diamonds and coins (the first two numbers of the profile).
      const want = {...expected.files, 'userData.dat': paid(expected.files['userData.dat'], expected.report)};
      for (const f of SAVES) {
        const bytes = await back.evaluate((name) => Array.from(FS.readFile('/persist/skarnwell/' + name)), f);
        assert.deepEqual(bytes, want[f], `${f} after the reload`);
      }
      // What IndexedDB itself holds: the saves, and no half-made file (a temporary or the
      // pending-saves file of a change) copied out in the middle of a save.
      const stored = await back.evaluate(() => new Promise((resolve, reject) => {
        const open = indexedDB.open('/persist');
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const keys = open.result.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').getAllKeys();
          keys.onerror = () => reject(keys.error);
          keys.onsuccess = () => resolve(keys.result.map(String));
        };
      }));
      for (const f of SAVES) assert.ok(stored.includes('/persist/skarnwell/' + f), `${f} is not in IndexedDB: ${stored}`);
      assert.ok(!stored.some((k) => /\.tmp$|pendingSaves/.test(k)), `a half-made save reached IndexedDB: ${stored}`);
    });
    await second.close();
  } finally {
    await browser.close();
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exitCode = failed ? 1 : 0;
}

main().catch((e) => {
  console.error(e);
  console.log(`${passed} passed, ${failed + 1} failed`);
  process.exitCode = 1;
});
