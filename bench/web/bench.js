// The browser build's frame benchmark: the game played without input in headless Chromium on a
// virtual clock, so that every build draws exactly the same frames; prints one JSON line a build
// and window size. The game is started past its title card by a click, as a player starts it; its
// frames are counted from there.
//
//   node bench/web/bench.js [BUILD_DIR ...]       (default: build-web)
//
// Two folders compare two builds in the same run, their pages opened in turn, run after run. A
// first run of each build counts calls a frame (WebAssembly into JavaScript, and WebGL) untimed.
// The canvas fills the window: each window size (CSS pixels, at a device pixel ratio of 1) is a
// canvas of that size, and its figures a line of their own.
// Environment: KESTRION_BENCH_RUNS (runs a build and size, default 3), KESTRION_BENCH_SIZES
// (window sizes, default 400x400,1280x720), KESTRION_CHROMIUM (the browser, default
// /usr/bin/chromium). playwright-core comes from tests/web's node_modules (make test-web or npm ci
// there installs it).
'use strict';
const path = require('node:path');
const fs = require('node:fs');

const root = path.resolve(__dirname, '../..');
const testsWeb = path.join(root, 'tests/web');
const { chromium } = require(require.resolve('playwright-core', { paths: [testsWeb] }));
const { startServer } = require(path.join(testsWeb, 'server.js'));
const { startPlaywrightPage } = require(path.join(testsWeb, 'engines.js'));
const { pageProbe } = require('./PageProbe');

const frameStep = 67;               // virtual ms from one animation frame to the next
const aliveFrames = [31, 130];      // game frames with the player alive and six ships
const deadFrames = [251, 320];      // game frames with the player dead and no explosion left
const settledAfter = 10;            // the largest frame is looked for after these first frames
const hashFrames = [10, 30, 60, 100, 160, 210, 250, 300]; // game frames whose canvas is hashed
const lastFrame = Math.max(aliveFrames[1], deadFrames[1], ...hashFrames);
const runs = Math.max(1, Number(process.env.KESTRION_BENCH_RUNS || 3));
const sizes = (process.env.KESTRION_BENCH_SIZES || '400x400,1280x720').split(',').map((text) => {
  const m = /^\s*(\d+)x(\d+)\s*$/.exec(text);
  if (!m) throw new Error(`KESTRION_BENCH_SIZES: "${text}" is no WIDTHxHEIGHT`);
  return { width: Number(m[1]), height: Number(m[2]) };
});
const chromiumPath = process.env.KESTRION_CHROMIUM || '/usr/bin/chromium';
const patience = 180000; // ms for one run to reach its last frame on a loaded machine

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const round = (ms) => Math.round(ms * 100) / 100;
const range = (busy, [first, last]) => busy.slice(first, last + 1);

// The median count of calls a frame over the alive frames, of a run that counts them.
async function countOnce(browser, url, viewport) {
  const context = await browser.newContext({ viewport });
  const page = await context.newPage();
  await page.addInitScript(pageProbe, { frameStep, hashFrames: [], lastFrame, countCalls: true });
  await page.goto(url);
  await startPlaywrightPage(page, patience);
  await page.waitForFunction(() => window.kestrionProbe.done, null,
    { timeout: patience, polling: 100 });
  const calls = await page.evaluate(() => window.kestrionProbe.calls);
  await context.close();
  const perFrame = (counts) => median(range(counts.map((n) => n || 0), aliveFrames));
  return { wasm: perFrame(calls.wasm), webgl: perFrame(calls.webgl) };
}

async function runOnce(browser, url, viewport) {
  const context = await browser.newContext({ viewport });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.addInitScript(pageProbe, { frameStep, hashFrames, lastFrame });
  await page.goto(url);
  await startPlaywrightPage(page, patience);
  await page.waitForFunction(() => window.kestrionProbe.done, null,
    { timeout: patience, polling: 100 });
  const probe = await page.evaluate(async () => {
    const p = window.kestrionProbe;
    await Promise.all(p.pending);
    const canvas = document.getElementById('canvas');
    return {
      busy: p.busy, hashes: p.hashes, links: p.links, destroyedFrame: p.destroyedFrame,
      canvas: [canvas.width, canvas.height],
    };
  });
  await context.close();
  if (errors.length) throw new Error('page errors: ' + errors.join('; '));
  const busy = probe.busy.map((ms) => ms || 0);
  let largest = settledAfter + 1;
  for (let f = settledAfter + 1; f <= lastFrame; ++f) if (busy[f] > busy[largest]) largest = f;
  const played = busy.slice(1, lastFrame + 1);
  return {
    canvas: probe.canvas,
    mean: played.reduce((a, b) => a + b, 0) / played.length,
    alive: median(range(busy, aliveFrames)),
    dead: median(range(busy, deadFrames)),
    largest: busy[largest],
    largestAt: largest,
    firstFrames: busy.slice(1, settledAfter + 1),
    hashes: probe.hashes,
    destroyedFrame: probe.destroyedFrame,
    linkedInFrames: probe.links.filter((f) => f > 0),
    linkedBefore: probe.links.filter((f) => f === 0).length,
  };
}

async function main() {
  const folders = process.argv.slice(2).length ? process.argv.slice(2) : [path.join(root, 'build-web')];
  for (const folder of folders)
    for (const file of ['kestrion.html', 'kestrion.js', 'kestrion.wasm', 'kestrion.data'])
      if (!fs.existsSync(path.join(folder, file)))
        throw new Error(`${file} missing in ${folder}: build it with make web`);
  const servers = await Promise.all(folders.map((f) => startServer(f)));
  const browser = await chromium.launch({
    executablePath: chromiumPath,
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--no-first-run', '--disable-extensions'],
  });
  try {
    const counts = [];
    for (const server of servers)
      counts.push(await countOnce(browser, server.url + 'kestrion.html', sizes[0]));
    for (const size of sizes) {
      const results = folders.map(() => []);
      for (let r = 0; r < runs; ++r)
        for (let i = 0; i < folders.length; ++i)
          results[i].push(await runOnce(browser, servers[i].url + 'kestrion.html', size));
      folders.forEach((folder, i) => {
        const all = results[i];
        const worst = all.reduce((a, b) => (b.largest > a.largest ? b : a));
        const sameHashes = all.every((x) => JSON.stringify(x.hashes) === JSON.stringify(all[0].hashes));
        console.log(JSON.stringify({
          kestrion_web_bench: 1,
          build: path.relative(process.cwd(), path.resolve(folder)) || '.',
          browser: 'chromium ' + browser.version(),
          runs,
          window: [size.width, size.height],
          canvas: all[0].canvas,
          frame_step_ms: frameStep,
          frames: lastFrame,
          busy_ms_per_frame: round(median(all.map((x) => x.mean))),
          busy_ms_per_frame_runs: all.map((x) => round(x.mean)),
          alive_frames: aliveFrames,
          alive_busy_ms: round(median(all.map((x) => x.alive))),
          alive_calls_wasm_to_js: counts[i].wasm,
          alive_calls_webgl: counts[i].webgl,
          alive_busy_ms_runs: all.map((x) => round(x.alive)),
          dead_frames: deadFrames,
          dead_busy_ms: round(median(all.map((x) => x.dead))),
          dead_busy_ms_runs: all.map((x) => round(x.dead)),
          first_ship_destroyed_frame: all[0].destroyedFrame,
          largest_frame_ms: round(worst.largest),
          largest_frame_at: worst.largestAt,
          largest_frame_ms_runs: all.map((x) => round(x.largest)),
          first_frames_ms: worst.firstFrames.map(round),
          programs_before_first_frame: all[0].linkedBefore,
          programs_linked_in_frames: all[0].linkedInFrames,
          hashes: all[0].hashes,
          hashes_same_every_run: sameHashes,
        }));
      });
    }
  } finally {
    await browser.close();
    servers.forEach((s) => s.close());
  }
}

main().catch((e) => {
  console.error(e.message || e);
  process.exit(1);
});
