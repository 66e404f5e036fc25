// The browser build played in headless Chromium: what a player sees on the page and the canvas.
// Needs a built build-web/ (make web), Debian's chromium, and playwright-core from package.json.
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { after, before, test } = require('node:test');
const { chromium } = require('playwright-core');
const { startServer } = require('./server');

const webDir = process.env.KESTRION_WEB_DIR || path.resolve(__dirname, '../../build-web');
const chromiumPath = process.env.KESTRION_CHROMIUM || '/usr/bin/chromium';
const size = 400; // canvas pixels
const patience = 60000; // ms to wait for a state under a loaded machine; no figure is asserted

let server;
let browser;

before(async () => {
  for (const file of ['kestrion.html', 'kestrion.js', 'kestrion.wasm', 'kestrion.data'])
    assert.ok(fs.existsSync(path.join(webDir, file)), `${file} missing in ${webDir}: run make web`);
  server = await startServer(webDir);
  browser = await chromium.launch({
    executablePath: chromiumPath,
    headless: true,
    args: [
      '--no-sandbox', '--disable-gpu', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--no-first-run', '--disable-extensions',
    ],
  });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

// Opens the game in a fresh context, collecting console errors and uncaught page errors.
async function openGame(initScript) {
  const context = await browser.newContext({ viewport: { width: 900, height: 900 } });
  const page = await context.newPage();
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(e.message));
  if (initScript) await page.addInitScript(initScript);
  await page.goto(server.url + 'kestrion.html');
  return { context, page, errors };
}

const stats = (page) => page.evaluate(() => window.kestrionStats());

async function waitForGameFrames(page, count) {
  await page.waitForFunction((n) => window.kestrionStats().gameFrames >= n, count,
    { timeout: patience, polling: 50 });
}

// The next n animation frames of the page.
function frames(page, n) {
  return page.evaluate((count) => new Promise((resolve) => {
    let left = count;
    (function step() { if (--left < 0) resolve(); else requestAnimationFrame(step); })();
  }), n);
}

// The canvas as the page shows it, as RGBA bytes; the PNG is decoded by the browser itself.
async function canvasPixels(page) {
  const box = await page.locator('#canvas').boundingBox();
  assert.ok(Number.isInteger(box.x) && Number.isInteger(box.y), 'the canvas sits between pixels');
  const png = await page.screenshot({ clip: { x: box.x, y: box.y, width: size, height: size } });
  const decoder = await page.context().newPage();
  const data = await decoder.evaluate(async (b64) => {
    const blob = await (await fetch('data:image/png;base64,' + b64)).blob();
    const image = await createImageBitmap(blob);
    const canvas = new OffscreenCanvas(image.width, image.height);
    const g = canvas.getContext('2d');
    g.drawImage(image, 0, 0);
    return Array.from(g.getImageData(0, 0, image.width, image.height).data);
  }, png.toString('base64'));
  await decoder.close();
  assert.equal(data.length, size * size * 4, 'canvas screenshot is not 400 x 400');
  return {
    at(x, y) { const i = 4 * (y * size + x); return [data[i], data[i + 1], data[i + 2]]; },
  };
}

const isWhite = ([r, g, b]) => r > 220 && g > 220 && b > 220;

function whiteCount(pixels, x0, y0, x1, y1) {
  let count = 0;
  for (let y = y0; y < y1; ++y)
    for (let x = x0; x < x1; ++x) if (isWhite(pixels.at(x, y))) ++count;
  return count;
}

// The 8 x 13 font the build made, read back from the BDF it was made from.
function loadFont() {
  const bdf = fs.readFileSync(path.join(webDir, 'web', 'Fixed8x13.bdf'), 'latin1').split('\n');
  const glyphs = new Map();
  for (let i = 0; i < bdf.length; ++i) {
    if (!bdf[i].startsWith('ENCODING ')) continue;
    const code = Number(bdf[i].split(' ')[1]);
    const start = bdf.indexOf('BITMAP', i) + 1;
    glyphs.set(code, bdf.slice(start, start + 13).map((h) => parseInt(h, 16)));
  }
  return glyphs;
}
const font = loadFont();

// Whether text drawn at the heads-up raster position (x, y as fractions of the window) is on the
// canvas: every pixel of its glyphs white, and few white pixels elsewhere in its cells (stars).
function showsText(pixels, text, x, y) {
  const left = Math.floor(x * size);
  const top = size - 1 - (Math.floor(y * size) - 2 + 12); // image row of the glyphs' top row
  let missing = 0;
  let stray = 0;
  let cells = 0;
  [...text].forEach((c, k) => {
    const rows = font.get(c.charCodeAt(0));
    for (let r = 0; r < 13; ++r) {
      for (let col = 0; col < 8; ++col) {
        const on = (rows[r] & (0x80 >> col)) !== 0;
        const white = isWhite(pixels.at(left + 8 * k + col, top + r));
        if (on && !white) ++missing;
        if (!on && white) ++stray;
        ++cells;
      }
    }
  });
  return missing <= 2 && stray < 0.1 * cells;
}

test('the page loads the game, draws frames, and shows the crosshair, coordinates and sun',
  { timeout: 2 * patience }, async () => {
    const { context, page, errors } = await openGame();
    assert.equal(await page.title(), 'Kestrion');
    await waitForGameFrames(page, 3);
    assert.equal(await page.locator('#overlay').isHidden(), true, 'the loading overlay stays');
    const pixels = await canvasPixels(page);

    // The crosshair: white strokes through the centre, 0.45 to 0.55 of the window both ways.
    let stroke = 0;
    for (let d = -18; d <= 18; ++d) {
      if (isWhite(pixels.at(200 + d, 199)) || isWhite(pixels.at(200 + d, 200))) ++stroke;
      if (isWhite(pixels.at(199, 200 + d)) || isWhite(pixels.at(200, 200 + d))) ++stroke;
    }
    assert.ok(stroke >= 70, `crosshair: ${stroke} of 74 stroke pixels white`);

    // The ship starts at (0, 0, 9): its coordinates beside the crosshair, in the 8 x 13 font.
    assert.ok(showsText(pixels, '0, 0, 9', 0.55, 0.55), 'coordinates text "0, 0, 9"');
    assert.ok(!showsText(pixels, '0, 0, 8', 0.55, 0.55), 'the text check tells digits apart');

    // The sun straight ahead: the fiery disc around the centre, off the crosshair's strokes.
    let sun = 0;
    let seen = 0;
    for (let y = 186; y <= 214; y += 2) {
      for (let x = 186; x <= 214; x += 2) {
        if (Math.abs(x - 200) < 3 || Math.abs(y - 200) < 3) continue;
        const [r, g, b] = pixels.at(x, y);
        ++seen;
        if (r > 150 && r > b + 80 && g > 40) ++sun;
      }
    }
    assert.ok(sun >= 0.9 * seen, `sun: ${sun} of ${seen} pixels near the centre are sun-coloured`);
    assert.deepEqual(errors, []);
    await context.close();
  });

test('space fires a photon: a bright sprite appears ahead', { timeout: 2 * patience }, async () => {
  const { context, page, errors } = await openGame();
  await waitForGameFrames(page, 3);
  const before = await canvasPixels(page);
  await page.keyboard.press(' ');
  await frames(page, 3);
  const afterShot = await canvasPixels(page);
  // The photon starts just ahead of the camera: its white-hot core covers the middle of the view.
  const box = [150, 150, 250, 250];
  const was = whiteCount(before, ...box);
  const now = whiteCount(afterShot, ...box);
  assert.ok(now > 3 * was + 300, `white pixels ahead: ${was} before the shot, ${now} after`);
  assert.equal(await page.evaluate(() => window.scrollY), 0, 'space scrolled the page');
  assert.deepEqual(errors, []);
  await context.close();
});

// The coordinates text shows x about 0 and a y of 1 to 9.
const movedUp = (pixels) => [1, 2, 3, 4, 5, 6, 7, 8, 9].some(
  (y) => showsText(pixels, `0, ${y}, `, 0.55, 0.55) || showsText(pixels, `-0, ${y}, `, 0.55, 0.55));

// Thrust across the flight is what no drift can fake: without keys y stays 0 (the sun and planets
// all pull within the plane y = 0), while the down arrow (thrust along the ship's up) carries the
// ship to y = 1 within seconds, out of the planets' plane and away from their orbits. Forward
// thrust would only hasten the fall towards the sun that happens anyway.
test('the arrow keys move the ship and its coordinates text follows', { timeout: 3 * patience },
  async () => {
    const { context, page, errors } = await openGame();
    await waitForGameFrames(page, 3);
    const deadline = Date.now() + patience;
    let pixels;
    for (;;) {
      for (let i = 0; i < 10; ++i) {
        await page.keyboard.press('ArrowDown');
        await frames(page, 1);
      }
      pixels = await canvasPixels(page);
      if (movedUp(pixels) || Date.now() > deadline) break;
      // Enemy ships shoot at a player ahead of them; 's' brings the ship back to its start.
      if (showsText(pixels, 'You have been killed', 0.25, 0.6)) await page.keyboard.press('s');
    }
    assert.ok(movedUp(pixels), 'coordinates text "0, 1, …" to "0, 9, …"');
    assert.equal(await page.evaluate(() => window.scrollY), 0, 'an arrow key scrolled the page');
    assert.deepEqual(errors, []);
    await context.close();
  });

// Paused, the canvas keeps its last picture with the "Paused" line over it and changes no more.
function differentPixels(a, b) {
  let n = 0;
  for (let y = 0; y < size; ++y)
    for (let x = 0; x < size; ++x) if (a.at(x, y).some((v, i) => v !== b.at(x, y)[i])) ++n;
  return n;
}

test('p, a hidden tab and a page without the focus pause the game; p or a click go on',
  { timeout: 4 * patience }, async () => {
    const { context, page, errors } = await openGame();
    await waitForGameFrames(page, 3);
    const ways = [
      ['p', () => page.keyboard.press('p')],
      ['blur', () => page.evaluate(() => window.dispatchEvent(new Event('blur')))],
      ['hidden tab', () => page.evaluate(() => {
        Object.defineProperty(document, 'hidden', { value: true, configurable: true });
        document.dispatchEvent(new Event('visibilitychange'));
        delete document.hidden;
      })],
    ];
    for (const [name, pauseBy] of ways) {
      await pauseBy();
      await frames(page, 3);
      const paused = await canvasPixels(page);
      assert.ok(showsText(paused, 'Paused', 0.45, 0.7), `${name}: no "Paused" line`);
      await page.keyboard.press('q'); // dropped
      await frames(page, 10);
      assert.equal(differentPixels(paused, await canvasPixels(page)), 0, `${name}: the picture changed`);
      if (name === 'blur') await page.keyboard.press('p');
      else await page.locator('#canvas').click();
      await frames(page, 5);
      assert.ok(!showsText(await canvasPixels(page), 'Paused', 0.45, 0.7), `${name}: still paused`);
    }
    assert.deepEqual(errors, []);
    await context.close();
  });

test('without ship.geo the page shows "ship.geo not found" and the game stops',
  { timeout: 2 * patience }, async () => {
    const { context, page, errors } = await openGame(() => {
      window.Module = { onRuntimeInitialized() { window.Module.FS.unlink('/ship.geo'); } };
    });
    await page.waitForFunction(() => document.getElementById('status').textContent.includes('stopped'),
      null, { timeout: patience });
    assert.match(await page.locator('#status').textContent(), /ship\.geo not found/);
    assert.match(await page.locator('#messages').textContent(), /^ship\.geo not found$/m);
    await frames(page, 10);
    await page.keyboard.press('q');
    assert.equal((await stats(page)).gameFrames, 0, 'a frame ran after the exit');
    assert.deepEqual(errors, []);
    await context.close();
  });

test('a browser without WebGL gets a message instead of a broken game', async () => {
  const { context, page, errors } = await openGame(() => {
    const original = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return /webgl/.test(kind) ? null : original.call(this, kind, ...rest);
    };
  });
  await page.waitForFunction(() => /needs WebGL/.test(document.getElementById('status').textContent),
    null, { timeout: patience });
  assert.equal(await page.evaluate(() => typeof window.Module), 'undefined');
  assert.deepEqual(errors, []);
  await context.close();
});

test('frame rates in the browser (figures, not checks)', { timeout: 2 * patience }, async (t) => {
  const { context, page } = await openGame();
  await waitForGameFrames(page, 30);
  const first = await stats(page);
  await page.waitForTimeout(5000);
  const last = await stats(page);
  const seconds = (last.time - first.time) / 1000;
  const game = last.gameFrames - first.gameFrames;
  assert.ok(game > 0, 'no game frame ran in five seconds');
  const figures = {
    animationFramesPerSecond: +((last.animationFrames - first.animationFrames) / seconds).toFixed(1),
    gameFramesPerSecond: +(game / seconds).toFixed(1),
    mainThreadMillisecondsPerGameFrame: +((last.busyMilliseconds - first.busyMilliseconds) / game).toFixed(2),
  };
  t.diagnostic(JSON.stringify({ kestrion_web_frames: figures }));
  console.log(JSON.stringify({ kestrion_web_frames: figures }));
  await context.close();
});
