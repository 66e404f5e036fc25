// The page kept for play without a network, in Chromium: after one visit it is installable and
// plays with the server gone, and a new build replaces what was kept. Needs a built build-web/.
'use strict';
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { afterEach, test } = require('node:test');
const { openSession, patience } = require('./engines');
const { loadFont, showsText } = require('./canvas');

const webDir = process.env.KESTRION_WEB_DIR || path.resolve(__dirname, '../../build-web');
const offlineSource = path.resolve(__dirname, '../../web/offline');
assert.ok(fs.existsSync(path.join(webDir, 'service-worker.js')), `service-worker.js missing in ${webDir}: run make web`);
// What the build keeps for offline play, as its service worker lists it: the build's one list of
// the page's files, with the game's, the manifest's and the icons.
const keptFiles = [...fs.readFileSync(path.join(webDir, 'service-worker.js'), 'utf8')
  .matchAll(/^ {2}'([^']+)',$/gm)].map((m) => m[1]);
const builtFiles = [...keptFiles, 'service-worker.js'];
for (const file of builtFiles)
  assert.ok(fs.existsSync(path.join(webDir, file)), `${file} missing in ${webDir}: run make web`);
const font = loadFont(webDir);
const icons = fs.readdirSync(path.join(webDir, 'icons')).map((name) => 'icons/' + name);

// Each check serves a copy of the build of its own, which it may build anew and whose server it
// stops; both go when the check ends.
const cleanups = [];
afterEach(async () => {
  while (cleanups.length) await cleanups.pop()();
});

async function openCopy() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kestrion-web-'));
  cleanups.push(() => fs.rmSync(dir, { recursive: true, force: true }));
  for (const name of builtFiles) {
    fs.mkdirSync(path.dirname(path.join(dir, name)), { recursive: true });
    fs.copyFileSync(path.join(webDir, name), path.join(dir, name));
  }
  const session = await openSession('chromium', dir, { keepProfile: true });
  cleanups.push(() => session.close());
  return { dir, session, game: await session.openGame() };
}

const cacheNameIn = (dir) =>
  /const cacheName = '([^']+)'/.exec(fs.readFileSync(path.join(dir, 'service-worker.js'), 'utf8'))[1];

// What the page's service worker has kept, once it is active: each cache's name and its files.
const kept = (game) => game.evaluate(async () => {
  await navigator.serviceWorker.ready;
  const result = {};
  for (const name of await caches.keys()) {
    const requests = await (await caches.open(name)).keys();
    result[name] = requests.map((r) => new URL(r.url).pathname.slice(1)).sort();
  }
  return result;
});

// The server stops, its connections and all, and the browser is told it has no network.
async function goOffline({ session, game }) {
  session.server.close();
  await game.native.context.setOffline(true);
  await assert.rejects(fetch(session.server.url + 'kestrion.html'), 'the server still answers');
}

// Reloads the page and sees the game play: frames run, and the ship's coordinates are drawn. The
// page the service worker keeps has no prelude to pin its canvas: it is pinned here, and drawn at
// that size a few frames later.
async function reloadAndPlay(game) {
  await game.reload();
  await game.evaluate(() => {
    const stage = document.getElementById('stage').style;
    stage.width = '400px';
    stage.height = '400px';
  });
  await game.waitFor(() => document.getElementById('canvas').width === 400, null, 'a 400 pixel canvas');
  const frames = (await game.stats()).gameFrames;
  await game.waitForGameFrames(frames + 3);
  const pixels = await game.canvasPixels();
  assert.ok(showsText(font, pixels, '0, 0, 9', 0.55, 0.55), 'coordinates text "0, 0, 9"');
}

test('after one visit the page is installable and plays with the network gone',
  { timeout: 3 * patience }, async () => {
    const copy = await openCopy();
    const { dir, game } = copy;
    await game.waitForGameFrames(3);
    const name = cacheNameIn(dir);
    const cached = await kept(game);
    assert.deepEqual(Object.keys(cached), [name]);
    for (const file of ['kestrion.html', 'kestrion.js', 'kestrion.wasm', 'kestrion.data',
      'kestrion.webmanifest', 'offline.js', ...icons])
      assert.ok(cached[name].includes(file), `${file} is not kept`);

    // What Chromium itself checks before it offers to install a page as an app.
    const devtools = await game.native.context.newCDPSession(game.native.page);
    const { installabilityErrors } = await devtools.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);

    await goOffline(copy);
    await reloadAndPlay(game);
    assert.deepEqual(await game.errors(), []);
  });

test('a new build replaces the kept files', { timeout: 4 * patience }, async () => {
  const copy = await openCopy();
  const { dir, game } = copy;
  await game.waitForGameFrames(3);
  const oldName = cacheNameIn(dir);
  assert.deepEqual(Object.keys(await kept(game)), [oldName]);

  // A new build: a page that differs, and the service worker written again as the build writes it.
  const marker = '<!-- the next build -->';
  const page = path.join(dir, 'kestrion.html');
  fs.writeFileSync(page, fs.readFileSync(page, 'utf8').replace('</body>', marker + '\n</body>'));
  execFileSync('cmake', [`-DROOT=${dir}`, `-DTEMPLATE=${offlineSource}/service-worker.js.in`,
    `-DOUTPUT=${dir}/service-worker.js`, `-DPAGE_FILES=${keptFiles.join(',')}`, '-P',
    `${offlineSource}/ServiceWorker.cmake`]);
  const newName = cacheNameIn(dir);
  assert.notEqual(newName, oldName, 'the cache keeps its name for a new build');

  // The player comes back online: the browser finds the new worker, which keeps the new files
  // and drops the old ones.
  await game.reload();
  await game.waitFor((want) => caches.keys().then((names) => names.join() === want), newName,
    `the caches to be ${newName} alone`);
  await goOffline(copy);
  await reloadAndPlay(game);
  assert.ok(await game.evaluate((m) => document.body.innerHTML.includes(m.slice(4, -3)), marker),
    'the page played offline is the old build');
  assert.deepEqual(await game.errors(), []);
});
