// The browser build builds every shader program of its GL emulation before its first frame, so
// that nothing stalls the page in play: checked over the first 220 frames of a game without input
// on a virtual clock (the benchmark's), which hold the first explosion and the moment an
// explosion has no particle left.
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { after, before, test } = require('node:test');
const { chromium } = require('playwright-core');
const { startServer } = require('./server');
const { startPlaywrightPage } = require('./engines');
const { pageProbe } = require('../../bench/web/PageProbe');

const webDir = process.env.KESTRION_WEB_DIR || path.resolve(__dirname, '../../build-web');
const chromiumPath = process.env.KESTRION_CHROMIUM || '/usr/bin/chromium';
const patience = 180000; // ms for the frames under a loaded machine; no figure is asserted
const frameStep = 67; // virtual ms an animation frame
const lastFrame = 220;

let server;
let browser;

before(async () => {
  assert.ok(fs.existsSync(path.join(webDir, 'kestrion.js')), `kestrion.js missing in ${webDir}`);
  server = await startServer(webDir);
  browser = await chromium.launch({
    executablePath: chromiumPath,
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      '--no-first-run', '--disable-extensions'],
  });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

test('every shader program is linked before the first frame, none in play',
  { timeout: 2 * patience }, async () => {
    const context = await browser.newContext();
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.addInitScript(pageProbe, { frameStep, hashFrames: [], lastFrame });
    await page.goto(server.url + 'kestrion.html');
    await startPlaywrightPage(page, patience);
    await page.waitForFunction(() => window.kestrionProbe.done, null,
      { timeout: patience, polling: 100 });
    const probe = await page.evaluate(() => ({
      links: window.kestrionProbe.links,
      destroyedFrame: window.kestrionProbe.destroyedFrame,
    }));
    await context.close();
    assert.deepEqual(errors, []);
    // The scene of these frames: an explosion has been drawn, and more than one program is used.
    assert.ok(probe.destroyedFrame > 0 && probe.destroyedFrame < lastFrame - 30,
      `no ship destroyed early enough (frame ${probe.destroyedFrame})`);
    assert.ok(probe.links.filter((f) => f === 0).length >= 4, `links: ${probe.links}`);
    assert.deepEqual(probe.links.filter((f) => f > 0), [], 'programs linked in these frames');
  });
