// Replays in the page, in Chromium: a bad file is named, and the page's own game downloads as a
// replay that the desktop game verifies. (The golden replays are played in every engine by
// game.test.js.)
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { after, before, test } = require('node:test');
const { chromium } = require('playwright-core');
const { startServer } = require('./server');
const { startPlaywrightPage } = require('./engines');

const webDir = process.env.KESTRION_WEB_DIR || path.resolve(__dirname, '../../build-web');
const chromiumPath = process.env.KESTRION_CHROMIUM || '/usr/bin/chromium';
const patience = 120000; // ms to wait for a replay under a loaded machine; no figure is asserted

let server;
let browser;

before(async () => {
  server = await startServer(webDir, { '/golden/': path.resolve(__dirname, '../golden') });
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

async function open(query) {
  const context = await browser.newContext({ viewport: { width: 900, height: 900 }, acceptDownloads: true });
  const page = await context.newPage();
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(server.url + 'kestrion.html' + query);
  return { context, page, errors };
}

test('a file that is no replay is named and the game stops', { timeout: patience }, async () => {
  const { context, page } = await open('?replay=kestrion.html');
  await page.waitForFunction(() => document.getElementById('status').textContent.includes('stopped'),
    null, { timeout: patience });
  assert.match(await page.locator('#status').textContent(), /is not a Kestrion replay/);
  assert.equal((await page.evaluate(() => window.kestrionReplay())).done, false);
  await context.close();
});

test("the page's own game downloads as a replay the desktop game verifies",
  { timeout: 2 * patience }, async () => {
    const { context, page, errors } = await open('');
    await startPlaywrightPage(page, patience);
    await page.waitForFunction(() => window.kestrionStats().gameFrames >= 200, null,
      { timeout: patience, polling: 100 });
    await page.keyboard.press(' ');
    await page.waitForFunction(() => window.kestrionStats().gameFrames >= 260, null,
      { timeout: patience, polling: 100 });
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.click('#download-replay'),
    ]);
    const saved = path.join(fs.mkdtempSync('/tmp/kestrion-web-'), 'last.kreplay');
    await download.saveAs(saved);
    const bytes = fs.readFileSync(saved);
    assert.equal(bytes.subarray(0, 8).toString('latin1'), 'KESTRPLY');
    assert.ok(bytes.length > 60, `${bytes.length} bytes for some 260 frames`);
    const native = process.env.KESTRION_NATIVE_BINARY;
    if (native && fs.existsSync(native)) {
      const { spawnSync } = require('node:child_process');
      const run = spawnSync(native, ['--verify', saved], {
        cwd: process.env.KESTRION_NATIVE_DATA, encoding: 'utf8',
      });
      // The game goes on while it is downloaded: the file has no end yet and is checked up to its
      // last whole frame.
      assert.equal(run.status, 0, run.stderr);
      assert.match(run.stderr, /is cut short/);
      assert.match(run.stdout, /^\d+ frames, \d+\.\d{3} s of play, state [0-9a-f]{16}; score \d+, /m);
    }
    assert.deepEqual(errors, []);
    await context.close();
  });

// A replay waits on the title card too, which says what a click will do, and plays once clicked.
test('a replay waits for the click that starts it', { timeout: 2 * patience }, async () => {
  const { context, page, errors } = await open('?replay=golden/hunt.kreplay');
  await page.waitForFunction(() => document.getElementById('overlay').classList.contains('title-card'),
    null, { timeout: patience, polling: 50 });
  assert.equal(await page.locator('#start').textContent(), 'Click, tap or press a key to watch the replay');
  assert.equal((await page.evaluate(() => window.kestrionStats())).gameFrames, 0);
  await startPlaywrightPage(page, patience);
  await page.waitForFunction(() => window.kestrionStats().gameFrames >= 3, null,
    { timeout: patience, polling: 50 });
  assert.deepEqual(errors, []);
  await context.close();
});
