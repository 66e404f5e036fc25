// The canvas in Chromium as the window changes: it fills the window, in the window's shape, and
// draws at the size the page shows it in device pixels; the display picks GLUT's larger fonts by
// that size as a desktop window does (misc-fixed 9 x 15, and 10 x 20 and 12 x 24 for Helvetica 18
// and Times Roman 24), each measured by glutBitmapLength so that the right-hand corner ends at its
// margin.
'use strict';
const assert = require('node:assert/strict');
const path = require('node:path');
const { test } = require('node:test');
const { chromium } = require('playwright-core');
const { PNG } = require('pngjs');
const { startServer } = require('./server');
const { pixelsOfPng, loadFont, showsTextNear } = require('./canvas');
const { startPlaywrightPage } = require('./engines');

const webDir = process.env.KESTRION_WEB_DIR || path.resolve(__dirname, '../../build-web');
const chromiumPath = process.env.KESTRION_CHROMIUM || '/usr/bin/chromium';
const patience = 120000; // ms to wait under a loaded machine; no figure is asserted

// Canvas sides and the font the display picks at each, with its baseline-to-baseline distance
// in pixels, as hud/HudText.cpp lists them.
const sizes = [
  { side: 400, font: 'Fixed8x13', linePixels: 15 },
  { side: 700, font: 'Fixed9x15', linePixels: 18 },
  { side: 1000, font: 'Fixed10x20', linePixels: 22 },
  { side: 1400, font: 'Fixed12x24', linePixels: 29 },
];
const margin = 0.02; // of the window, between a corner's text and its edges

const launch = () => chromium.launch({
  executablePath: chromiumPath, headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', '--disable-extensions'],
});

// Waits for the game to play a few frames from now: it reshapes in the first frame that sees a new
// size, and draws it.
async function framesLater(page, count = 5) {
  const frames = await page.evaluate(() => window.kestrionStats().gameFrames);
  await page.waitForFunction((f) => window.kestrionStats().gameFrames >= f, frames + count,
    { timeout: patience });
}

test('the display picks a larger font as the canvas grows, and its corners stay in place',
  { timeout: 3 * patience }, async () => {
    const server = await startServer(webDir);
    const browser = await launch();
    try {
      const page = await browser.newPage({ viewport: { width: 1500, height: 1600 } });
      const errors = [];
      page.on('pageerror', (e) => errors.push(e.message));
      await page.goto(server.url + 'kestrion.html');
      await startPlaywrightPage(page, patience);
      await page.waitForFunction(() => window.kestrionStats().gameFrames >= 3, null, { timeout: patience });
      // Paused, the game draws its picture again at each new size, and no enemy crashes meanwhile.
      await page.keyboard.press('p');
      for (const { side, font: name, linePixels } of sizes) {
        await page.evaluate((s) => {
          const stage = document.getElementById('stage').style;
          stage.width = s + 'px';
          stage.height = s + 'px';
        }, side);
        await framesLater(page);
        assert.deepEqual(await page.evaluate(() => {
          const c = document.getElementById('canvas');
          return [c.width, c.height];
        }), [side, side], 'the canvas draws at the size it is shown');
        const box = await page.locator('#canvas').boundingBox();
        const pixels = pixelsOfPng(await page.screenshot({
          clip: { x: Math.round(box.x), y: Math.round(box.y), width: side, height: side },
        }), side);
        const font = loadFont(webDir, name);
        const top = 1 - margin - 0.8 * linePixels / side; // the top corners' baseline
        assert.ok(showsTextNear(font, pixels, 'Score 0', margin, top), `${name}: top left "Score 0"`);
        const text = 'Enemies 6 of 6';
        assert.ok(showsTextNear(font, pixels, text, 1 - margin - text.length * font.width / side, top),
          `${name}: top right "${text}"`);
      }
      assert.deepEqual(errors, []);
    } finally {
      await browser.close();
      server.close();
    }
  });

// The sun straight ahead at the start is a disc: as wide as it is tall on the screen, whatever the
// window's shape, when the projection takes the canvas's aspect. Its extent along the row and the
// column a few pixels off the centre (clear of the crosshair's strokes), in image pixels.
function sunExtent(png, box, ratio) {
  const image = PNG.sync.read(png);
  const cx = Math.round((box.x + box.width / 2) * ratio);
  const cy = Math.round((box.y + box.height / 2) * ratio);
  const off = Math.round(4 * ratio);
  const sun = (x, y) => {
    const i = 4 * (y * image.width + x);
    const [r, g, b] = [image.data[i], image.data[i + 1], image.data[i + 2]];
    return r > 150 && r > b + 80 && g > 40;
  };
  // The disc's pixels either way from the centre, across gaps of a few (the crosshair's stroke; a
  // planet elsewhere on the row is not the sun).
  const run = (at) => {
    const gap = 4 * ratio; // pixels: the crosshair's stroke is narrower
    const reach = (step) => {
      let last = 0;
      for (let d = step; Math.abs(d - last) <= gap; d += step) if (at(d)) last = d;
      return Math.abs(last);
    };
    return reach(1) + reach(-1) + 1;
  };
  return {
    width: run((d) => cx + d >= 0 && cx + d < image.width && sun(cx + d, cy + off)),
    height: run((d) => cy + d >= 0 && cy + d < image.height && sun(cx + off, cy + d)),
  };
}

test('at 1280 x 720 on a screen of twice the density the canvas fills the window, draws in device ' +
  'pixels, keeps the picture round, and follows the window', { timeout: 3 * patience }, async () => {
  const server = await startServer(webDir);
  const browser = await launch();
  try {
    const page = await browser.newPage({ viewport: { width: 1280, height: 720 }, deviceScaleFactor: 2 });
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(server.url + 'kestrion.html');
    await startPlaywrightPage(page, patience);
    await page.waitForFunction(() => window.kestrionStats().gameFrames >= 3, null, { timeout: patience });
    // Paused with the sun ahead, the game draws its picture again at each new size.
    await page.keyboard.press('p');
    const measure = () => page.evaluate(() => {
      const canvas = document.getElementById('canvas');
      const box = canvas.getBoundingClientRect();
      const gl = window.Module.ctx;
      return {
        box: { x: box.x, y: box.y, width: box.width, height: box.height },
        buffer: [canvas.width, canvas.height],
        viewport: Array.from(gl.getParameter(gl.VIEWPORT)),
        window: [document.documentElement.clientWidth, window.innerHeight],
        ratio: window.devicePixelRatio,
      };
    });
    for (const viewport of [{ width: 1280, height: 720 }, { width: 700, height: 900 }]) {
      await page.setViewportSize(viewport);
      await page.waitForFunction(([w, h]) => {
        const c = document.getElementById('canvas');
        return c.width === 2 * w && c.height === 2 * h;
      }, [viewport.width, viewport.height], { timeout: patience });
      await framesLater(page);
      const fit = await measure();
      const where = `${viewport.width} x ${viewport.height}`;
      assert.equal(fit.ratio, 2);
      assert.deepEqual([fit.box.width, fit.box.height], fit.window,
        `${where}: the canvas's box is not the window's`);
      assert.deepEqual(fit.buffer, [2 * fit.box.width, 2 * fit.box.height],
        `${where}: the drawing buffer is not in device pixels`);
      assert.deepEqual(fit.viewport, [0, 0, ...fit.buffer], `${where}: the game draws at another size`);
      const sun = sunExtent(await page.screenshot(), fit.box, fit.ratio);
      assert.ok(sun.width > 20 && Math.abs(sun.width - sun.height) <= 0.1 * sun.height,
        `${where}: the sun is ${sun.width} wide and ${sun.height} tall`);
    }
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
    server.close();
  }
});
