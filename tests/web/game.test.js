// The browser build played in Chromium, Firefox and WebKit: what a player sees on the page and the
// canvas, the same checks in every engine. Needs a built build-web/ (make web), Debian's chromium,
// firefox-esr and webkit2gtk-driver, the npm packages of package.json, and an X display for Firefox
// and WebKit. KESTRION_ENGINES=firefox,webkit picks engines.
'use strict';
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { after, before, describe, test } = require('node:test');
const { selectedEngines, openSession, patience, sleep } = require('./engines');
const { size, isWhite, whiteCount, loadFont, showsText, showsTextNear } = require('./canvas');

const webDir = process.env.KESTRION_WEB_DIR || path.resolve(__dirname, '../../build-web');
for (const file of ['kestrion.html', 'kestrion.js', 'kestrion.wasm', 'kestrion.data'])
  assert.ok(fs.existsSync(path.join(webDir, file)), `${file} missing in ${webDir}: run make web`);
const font = loadFont(webDir);
const goldenDir = path.resolve(__dirname, '../golden');
const goldenReplays = fs.readdirSync(goldenDir).filter((n) => n.endsWith('.kreplay')).sort();

// The summary line the desktop game's --verify prints for a replay (its state, score, lives and
// time), or null when no desktop game is given (make test-web gives it).
const nativeBinary = process.env.KESTRION_NATIVE_BINARY;
function nativeSummary(file) {
  if (!nativeBinary) return null;
  const run = spawnSync(nativeBinary, ['--verify', file], {
    cwd: process.env.KESTRION_NATIVE_DATA, encoding: 'utf8',
  });
  assert.equal(run.status, 0, `${nativeBinary} --verify ${file}: ${run.stderr}`);
  const lines = run.stdout.split('\n').filter((l) => / frames, .* s of play, state /.test(l));
  assert.equal(lines.length, 1, run.stdout);
  return lines[0];
}

// How many pixels of two canvas pictures differ.
function differentPixels(a, b) {
  let n = 0;
  for (let y = 0; y < size; ++y)
    for (let x = 0; x < size; ++x) if (a.at(x, y).some((v, i) => v !== b.at(x, y)[i])) ++n;
  return n;
}

// The state a complete replay ends in: the hash of its end record, its last eight bytes.
function recordedEnd(file) {
  const bytes = fs.readFileSync(file);
  return Buffer.from(bytes.subarray(bytes.length - 8)).reverse().toString('hex');
}

// The coordinates text shows x about 0 and a y of 1 to 9.
const movedUp = (pixels) => [1, 2, 3, 4, 5, 6, 7, 8, 9].some(
  (y) => showsText(font, pixels, `0, ${y}, `, 0.55, 0.55) ||
    showsText(font, pixels, `-0, ${y}, `, 0.55, 0.55));

for (const engine of selectedEngines()) {
  describe(engine, () => {
    let session;
    before(async () => {
      session = await openSession(engine, webDir, { mounts: { '/golden/': goldenDir } });
    });
    after(async () => { if (session) await session.close(); });

    test('the page loads the game, draws frames, and shows the crosshair, coordinates, sun and score',
      { timeout: 2 * patience }, async () => {
        const game = await session.openGame();
        assert.equal(await game.evaluate(() => document.title), 'Kestrion');
        await game.waitForGameFrames(3);
        assert.equal(await game.evaluate(() => document.getElementById('overlay').hidden), true,
          'the loading overlay stays');
        const pixels = await game.canvasPixels();

        // The crosshair: white strokes through the centre, 0.45 to 0.55 of the window both ways.
        let stroke = 0;
        for (let d = -18; d <= 18; ++d) {
          if (isWhite(pixels.at(200 + d, 199)) || isWhite(pixels.at(200 + d, 200))) ++stroke;
          if (isWhite(pixels.at(199, 200 + d)) || isWhite(pixels.at(200, 200 + d))) ++stroke;
        }
        assert.ok(stroke >= 70, `crosshair: ${stroke} of 74 stroke pixels white`);

        // The ship starts at (0, 0, 9): its coordinates beside the crosshair, in the 8 x 13 font.
        assert.ok(showsText(font, pixels, '0, 0, 9', 0.55, 0.55), 'coordinates text "0, 0, 9"');
        assert.ok(!showsText(font, pixels, '0, 0, 8', 0.55, 0.55), 'the text check tells digits apart');

        // The score's corners, 0.02 of the window from its edges: the right one placed by the
        // width glutBitmapLength gives its text (14 glyphs of 8 pixels).
        assert.ok(showsTextNear(font, pixels, 'Score 0', 0.02, 0.95), 'top left: "Score 0"');
        assert.ok(showsTextNear(font, pixels, 'Enemies 6 of 6', 0.98 - 14 * 8 / size, 0.95),
          'top right: "Enemies 6 of 6"');
        assert.ok(showsTextNear(font, pixels, 'Lives 5', 0.02, 0.03125), 'bottom left: "Lives 5"');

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
        assert.deepEqual(await game.errors(), []);
        await game.close();
      });

    test('space fires a photon: a bright sprite appears ahead', { timeout: 2 * patience }, async () => {
      const game = await session.openGame();
      await game.waitForGameFrames(3);
      const beforeShot = await game.canvasPixels();
      await game.press(' ');
      await game.frames(3);
      const afterShot = await game.canvasPixels();
      // The photon starts just ahead of the camera: its white-hot core covers the middle of the view.
      const box = [150, 150, 250, 250];
      const was = whiteCount(beforeShot, ...box);
      const now = whiteCount(afterShot, ...box);
      assert.ok(now > 3 * was + 300, `white pixels ahead: ${was} before the shot, ${now} after`);
      assert.equal(await game.evaluate(() => window.scrollY), 0, 'space scrolled the page');
      assert.deepEqual(await game.errors(), []);
      await game.close();
    });

    // Thrust across the flight is what no drift can fake: without keys y stays 0 (the sun and
    // planets all pull within the plane y = 0), while the down arrow (thrust along the ship's up)
    // carries the ship to y = 1 within seconds, out of the planets' plane and away from their
    // orbits. Forward thrust would only hasten the fall towards the sun that happens anyway.
    test('the arrow keys move the ship and its coordinates text follows', { timeout: 3 * patience },
      async () => {
        const game = await session.openGame();
        await game.waitForGameFrames(3);
        const deadline = Date.now() + patience;
        let pixels;
        for (;;) {
          for (let i = 0; i < 10; ++i) {
            await game.press('ArrowDown');
            await game.frames(1);
          }
          pixels = await game.canvasPixels();
          if (movedUp(pixels) || Date.now() > deadline) break;
          // Enemy ships shoot at a player ahead of them; 's' brings the ship back to its start.
          if (showsText(font, pixels, 'You have been killed', 0.25, 0.6)) await game.press('s');
        }
        assert.ok(movedUp(pixels), 'coordinates text "0, 1, …" to "0, 9, …"');
        assert.equal(await game.evaluate(() => window.scrollY), 0, 'an arrow key scrolled the page');
        assert.deepEqual(await game.errors(), []);
        await game.close();
      });

    // Its diagnostic line goes to the console; the page names it only as what stopped the game.
    test('without ship.geo the page shows "ship.geo not found" and the game stops',
      { timeout: 2 * patience }, async () => {
        const game = await session.openGame({
          start: false,
          prelude: () => {
            window.Module = { onRuntimeInitialized() { window.Module.FS.unlink('/ship.geo'); } };
          },
        });
        await game.waitFor(() => document.getElementById('status').textContent.includes('stopped'),
          null, 'the page to say the game stopped');
        const text = (id) => game.evaluate((i) => document.getElementById(i).textContent, id);
        assert.match(await text('status'), /ship\.geo not found/);
        assert.doesNotMatch(await text('messages'), /ship\.geo/);
        assert.equal(await game.evaluate(() => document.getElementById('start').hidden), true,
          'the title card waits for a game that has stopped');
        await game.frames(10);
        await game.press('q');
        assert.equal((await game.stats()).gameFrames, 0, 'a frame ran after the exit');
        assert.deepEqual(await game.errors(), []);
        await game.close();
      });

    test('a browser without WebGL gets a message instead of a broken game',
      { timeout: 2 * patience }, async () => {
        const game = await session.openGame({
          start: false,
          prelude: () => {
            const original = HTMLCanvasElement.prototype.getContext;
            HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
              return /webgl/.test(kind) ? null : original.call(this, kind, ...rest);
            };
          },
        });
        await game.waitFor(() => /needs WebGL/.test(document.getElementById('status').textContent),
          null, 'the page to say it needs WebGL');
        assert.equal(await game.evaluate(() => typeof window.Module), 'undefined');
        assert.deepEqual(await game.errors(), []);
        await game.close();
      });

    // Every "no page error" above rests on the engine's error report: a thrown error and a
    // console error must reach it, in WebKit through the page's own hook.
    test("the page's errors reach the checks", { timeout: 2 * patience }, async () => {
      const game = await session.openGame({
        start: false,
        prelude: () => {
          setTimeout(() => { throw new Error('thrown on purpose'); });
          setTimeout(() => console.error('logged on purpose'));
        },
      });
      await game.waitFor(() => document.readyState === 'complete', null, 'the page to load');
      await game.frames(2);
      const errors = (await game.errors()).join('\n');
      assert.match(errors, /thrown on purpose/);
      assert.match(errors, /logged on purpose/);
      await game.close();
    });

    // Paused, the canvas keeps its last picture with the "Paused" line over it and changes no more.
    test('p, a hidden tab and a page without the focus pause the game; p or a click go on',
      { timeout: 4 * patience }, async () => {
        const game = await session.openGame();
        await game.waitForGameFrames(3);
        const ways = [
          ['p', () => game.press('p')],
          ['blur', () => game.evaluate(() => window.dispatchEvent(new Event('blur')))],
          ['hidden tab', () => game.evaluate(() => {
            Object.defineProperty(document, 'hidden', { value: true, configurable: true });
            document.dispatchEvent(new Event('visibilitychange'));
            delete document.hidden;
          })],
        ];
        for (const [name, pauseBy] of ways) {
          await pauseBy();
          await game.frames(3);
          const paused = await game.canvasPixels();
          assert.ok(showsText(font, paused, 'Paused', 0.45, 0.7), `${name}: no "Paused" line`);
          await game.press('q'); // dropped
          await game.frames(10);
          assert.equal(differentPixels(paused, await game.canvasPixels()), 0,
            `${name}: the picture changed`);
          if (name === 'blur') await game.press('p');
          else await game.evaluate(() => document.getElementById('canvas').click());
          await game.frames(5);
          assert.ok(!showsText(font, await game.canvasPixels(), 'Paused', 0.45, 0.7),
            `${name}: still paused`);
        }
        assert.deepEqual(await game.errors(), []);
        await game.close();
      });

    // The game waits on its title card, its clock at 0:00 and no frame played, until the player's
    // first key or click; the key that starts it does nothing else (space would fire). The canvas
    // is not pinned here: it fills the window, in the window's shape, at the screen's density.
    for (const by of [' ', 'click']) {
      test(`the title card holds the clock at 0:00 until a ${by === ' ' ? 'key' : by}, then the ` +
        'game runs in a canvas that fills the window', { timeout: 2 * patience }, async () => {
        const game = await session.openGame({ fill: true, start: false });
        await game.waitForTitleCard();
        assert.match(await game.evaluate(() => document.getElementById('start').textContent),
          /^Click, tap or press a key to play$/);
        await game.frames(30);
        const waited = await game.stats();
        assert.equal(waited.gameFrames, 0, 'a frame was played behind the title card');
        assert.equal(waited.playMilliseconds, 0, 'the clock ran behind the title card');
        await game.start(by);
        await game.waitFor(() => window.kestrionStats().playMilliseconds > 0, null, 'the clock to run');
        assert.equal(await game.evaluate(() => window.Module._kestrionPlayerPhotons()), 0,
          'the key that started the game fired');
        await game.waitForGameFrames(5);
        const fit = await game.evaluate(() => {
          const canvas = document.getElementById('canvas');
          const box = canvas.getBoundingClientRect();
          return {
            box: [box.width, box.height], buffer: [canvas.width, canvas.height],
            window: [document.documentElement.clientWidth, window.innerHeight],
            ratio: Math.min(2, window.devicePixelRatio),
          };
        });
        const near = (a, b, within) => Math.abs(a - b) <= within;
        assert.ok(near(fit.box[0], fit.window[0], 1) && near(fit.box[1], fit.window[1], 1),
          `the canvas ${fit.box} does not fill the window ${fit.window}`);
        assert.ok(fit.buffer.every((b, i) => near(b, fit.box[i] * fit.ratio, 1)),
          `drawing buffer ${fit.buffer} for ${fit.box} CSS pixels at ${fit.ratio}`);
        assert.deepEqual(await game.errors(), []);
        await game.close();
      });
    }

    // The golden replays, recorded by the desktop game, end in every engine in the state they
    // ended in natively: the hash of their end record, and the score, lives and time that the
    // desktop game's --verify tells. Played as fast as the page goes. The game's diagnostic lines
    // ("Ship is destroyed") go to the console, none onto the page.
    for (const name of goldenReplays) {
      test(`the golden replay ${name} ends in the desktop game's state and score`,
        { timeout: 4 * patience }, async (t) => {
          const game = await session.openGame({
            query: { replay: `golden/${name}`, speed: '0' },
            prelude: () => {
              const lines = (window.__kestrionConsole = []);
              const info = console.info;
              console.info = function (...parts) {
                lines.push(parts.map(String).join(' '));
                return info.apply(this, parts);
              };
            },
          });
          await game.waitFor(() => window.kestrionReplay && window.kestrionReplay().done, null,
            `the replay ${name} to end`, 3 * patience);
          const replay = await game.evaluate(() => window.kestrionReplay());
          assert.equal(replay.state, recordedEnd(path.join(goldenDir, name)));
          const messages = await game.evaluate(() => document.getElementById('messages').textContent);
          assert.match(messages, new RegExp(`^${replay.frames} frames, \\d+\\.\\d{3} s of play, state ${replay.state}; score ${replay.score}, `, 'm'));
          const consoleLines = await game.evaluate(() => window.__kestrionConsole.join('\n'));
          if (replay.shotDown > 0) assert.match(consoleLines, /Ship is destroyed/);
          assert.doesNotMatch(await game.evaluate(() => document.body.innerText), /Ship is destroyed/);
          const native = nativeSummary(path.join(goldenDir, name));
          if (native === null) t.skip('KESTRION_NATIVE_BINARY is not set: no desktop game to compare');
          else assert.equal(replay.line, native);
          assert.deepEqual(await game.errors(), []);
          await game.close();
        });
    }

    test('frame rates in the browser (figures, not checks)', { timeout: 2 * patience }, async (t) => {
      const game = await session.openGame();
      await game.waitForGameFrames(30);
      const first = await game.stats();
      await sleep(5000);
      const last = await game.stats();
      const seconds = (last.time - first.time) / 1000;
      const frames = last.gameFrames - first.gameFrames;
      assert.ok(frames > 0, 'no game frame ran in five seconds');
      const figures = {
        engine,
        animationFramesPerSecond: +((last.animationFrames - first.animationFrames) / seconds).toFixed(1),
        gameFramesPerSecond: +(frames / seconds).toFixed(1),
        mainThreadMillisecondsPerGameFrame:
          +((last.busyMilliseconds - first.busyMilliseconds) / frames).toFixed(2),
      };
      t.diagnostic(JSON.stringify({ kestrion_web_frames: figures }));
      console.log(JSON.stringify({ kestrion_web_frames: figures }));
      await game.close();
    });
  });
}
