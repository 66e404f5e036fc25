// The display's text in Chromium as the canvas grows: the canvas draws at the size the page shows
// it, and the display picks GLUT's larger fonts by that size as a desktop window does (misc-fixed
// 9 x 15, and 10 x 20 and 12 x 24 for Helvetica 18 and Times Roman 24), each measured by
// glutBitmapLength so that the right-hand corner ends at its margin.
'use strict';
const assert = require('node:assert/strict');
const path = require('node:path');
const { test } = require('node:test');
const { chromium } = require('playwright-core');
const { startServer } = require('./server');
const { pixelsOfPng, loadFont, showsTextNear } = require('./canvas');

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

test('the display picks a larger font as the canvas grows, and its corners stay in place',
  { timeout: 3 * patience }, async () => {
    const server = await startServer(webDir);
    const browser = await chromium.launch({
      executablePath: chromiumPath, headless: true,
      args: ['--no-sandbox', '--disable-gpu', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
        '--disable-background-networking', '--disable-component-update', '--disable-sync',
        '--no-first-run', '--disable-extensions'],
    });
    try {
      const page = await browser.newPage({ viewport: { width: 1500, height: 1600 } });
      const errors = [];
      page.on('pageerror', (e) => errors.push(e.message));
      await page.goto(server.url + 'kestrion.html');
      await page.waitForFunction(() => window.kestrionStats().gameFrames >= 3, null, { timeout: patience });
      for (const { side, font: name, linePixels } of sizes) {
        await page.evaluate((s) => {
          document.querySelector('main').style.maxWidth = 'none';
          document.getElementById('stage').style.width = s + 'px';
        }, side);
        // The game reshapes in the first frame that sees the new size; a few more draw it.
        const frames = await page.evaluate(() => window.kestrionStats().gameFrames);
        await page.waitForFunction((f) => window.kestrionStats().gameFrames >= f + 5, frames,
          { timeout: patience });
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
