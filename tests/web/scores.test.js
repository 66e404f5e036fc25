// The page's kept games in Chromium: a game played to its end enters the score table, which the
// page keeps in IndexedDB and shows again after a reload, with a link that plays the game's kept
// replay; that replay verifies in the desktop game to the score the table lists. The game's own
// file handling runs on the browser's file system: a damaged table set aside, the replay kept.
'use strict';
const assert = require('node:assert/strict');
const { spawn, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { after, before, test } = require('node:test');
const { openSession, patience, sleep } = require('./engines');

const webDir = process.env.KESTRION_WEB_DIR || path.resolve(__dirname, '../../build-web');
const stateFolder = '/home/web_user/.local/state/kestrion'; // the game's, in the page

// The game's clock runs four times as fast as the wall's, so that five lives lost to the sun take
// seconds, not a minute; the game plays and records its frames as ever.
function fastClock() {
  const realNow = Date.now;
  const start = realNow();
  Date.now = () => start + 4 * (realNow() - start);
}

// The score table as the page shows it: one object a row, by the column headings.
function shownTable() {
  const table = document.getElementById('score-table');
  if (table.hidden || document.getElementById('kept-games').hidden) return [];
  const names = [...table.tHead.rows[0].cells].map((c) => c.textContent);
  return [...table.tBodies[0].rows].map((row) => {
    const entry = {};
    [...row.cells].forEach((c, i) => { entry[names[i]] = c.textContent; });
    const link = row.querySelector('a');
    entry.link = link ? link.getAttribute('href') : null;
    return entry;
  });
}

// A real score server of the desktop build, on a free port of 127.0.0.1 with its table in a
// scratch folder; null without the desktop build.
async function startScoreServer() {
  const native = process.env.KESTRION_NATIVE_BINARY;
  if (!native) return null;
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'kestrion-scores-'));
  const child = spawn(path.join(path.dirname(native), 'kestrion-scores'), ['--listen', '127.0.0.1:0',
    '--db', 'sqlite:' + path.join(folder, 'scores.db'), '--data', process.env.KESTRION_NATIVE_DATA,
    '--rate', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  // Its first line says where it listens.
  const url = await new Promise((resolve, reject) => {
    let text = '';
    child.stdout.on('data', (chunk) => {
      text += chunk;
      const m = /http:\/\/127\.0\.0\.1:\d+/.exec(text);
      if (m) resolve(m[0]);
    });
    child.on('exit', (code) => reject(new Error('kestrion-scores ended with ' + code + ': ' + text)));
  });
  return {
    url,
    stop() {
      child.kill('SIGTERM');
      fs.rmSync(folder, { recursive: true, force: true });
    },
  };
}

let session;
let scoreServer = null;
before(async () => {
  // One profile for every page, as in a player's browser: the pages share IndexedDB and locks.
  session = await openSession('chromium', webDir, { keepProfile: true });
  scoreServer = await startScoreServer();
});
after(async () => {
  if (session) await session.close();
  if (scoreServer) scoreServer.stop();
});

test('a game played to its end is kept across a reload, and its kept replay proves its score',
  { timeout: 6 * patience }, async () => {
    const game = await session.openGame({ prelude: fastClock });
    await game.waitFor(() => window.kestrionScores && window.kestrionScores.keeping(), null,
      'the page to keep its games');
    assert.deepEqual(await game.evaluate(shownTable), [], 'a new profile has no scores');
    assert.match(await game.evaluate(() => document.getElementById('no-scores').textContent),
      /No game has ended yet/);
    // A table damaged before the game ends. The game's lines, as the page logs them all (its own
    // list shows the last few).
    const lines = [];
    game.native.page.on('console', (m) => lines.push(m.text()));
    await game.evaluate((folder) => window.Module.FS.writeFile(folder + '/scores.json', '{"scores": [7'),
      stateFolder);

    // A second tab of the same browser shows the table but leaves the keeping to the first.
    const second = await session.openGame();
    await second.waitForGameFrames(3);
    assert.equal(await second.evaluate(() => window.kestrionScores.keeping()), false);
    assert.match(await second.evaluate(() => document.getElementById('messages').textContent),
      /open in another tab/);
    await second.close();

    // The settings name the score server; nothing is offered while the game goes on.
    if (scoreServer) {
      const { page } = game.native;
      await page.fill('#settings-server', scoreServer.url);
      await page.dispatchEvent('#settings-server', 'change');
      assert.equal(await game.evaluate(() => document.getElementById('send-game').hidden), true);
      await page.click('#canvas'); // working the settings paused the game; the canvas goes on
    }

    // Without a key the ship falls into the sun; 's' brings it back until no life is left, unless
    // the planets and the enemies' own photons take the six enemy ships first.
    const deadline = Date.now() + 4 * patience;
    let rows = [];
    while (rows.length === 0) {
      assert.ok(Date.now() < deadline, 'the game did not end');
      await game.press('s');
      await sleep(300);
      rows = await game.evaluate(shownTable);
    }
    assert.equal(rows.length, 1);
    const [entry] = rows;
    assert.equal(entry.Place, '1', 'the damaged table was read as a table');
    assert.match(lines.join('\n'),
      /kestrion: the score table \S+\/scores\.json is damaged \(it is not JSON\); kept it as \S+\/scores\.json\.damaged /);
    for (const column of ['Score', 'Shot down', 'Lives left'])
      assert.match(entry[column], /^\d+$/, column);
    assert.match(entry.Time, /^\d+:\d\d\.\d{3}$/);
    const claimed = [Number(entry.Score), Number(entry['Shot down']), Number(entry['Lives left'])];
    assert.match(entry.link, /^\?stored=kept%2F[\d_-]+\.kreplay$/);
    assert.match(await game.evaluate(() => document.querySelector('#score-rows a').textContent),
      /^Watch the game in place 1$/);
    // The ended game is offered to the score server, which plays it again and finds the score the
    // table lists.
    if (scoreServer) {
      const { page } = game.native;
      await game.waitFor(() => !document.getElementById('send-game').hidden, null,
        'the page to offer the ended game');
      assert.equal(await game.evaluate(() => document.getElementById('send-server').textContent),
        scoreServer.url);
      await page.fill('#send-name', 'Ada');
      await page.click('#send-button');
      await game.waitFor(() => /^(Place|The score server|Cannot)/.test(
        document.getElementById('send-result').textContent), null, 'the server\'s answer', patience);
      const said = await game.evaluate(() => document.getElementById('send-result').textContent);
      assert.match(said, new RegExp(`^Place 1 on ${scoreServer.url}: ${claimed[0]} points, ` +
        `${claimed[1]} shot down, \\d+\\.\\d{3} s of play, ${claimed[2]} lives left \\(entry 1\\)$`));
      assert.equal(await game.evaluate(() => document.getElementById('send-button').disabled), true,
        'sent once');
      const listed = await (await fetch(scoreServer.url + '/v1/scores')).json();
      assert.deepEqual(listed.scores.map((e) => [e.name, e.score, e.shot_down, e.lives]),
        [['Ada', ...claimed]]);
    }
    await game.evaluate(() => window.kestrionScores.store());

    await game.reload();
    await game.waitFor(() => window.kestrionScores && window.kestrionScores.keeping(), null,
      'the page to keep its games again');
    await game.waitForGameFrames(3);
    assert.deepEqual(await game.evaluate(shownTable), rows, 'the table after the reload');
    // The game of the first visit, and the one this visit has begun.
    const lastGames = await game.evaluate(() =>
      [...document.querySelectorAll('#last-games a')].map((a) => a.textContent));
    assert.equal(lastGames.length, 2, lastGames.join('; '));
    lastGames.forEach((text) => assert.match(text, /^Watch the game begun \d{4}-\d\d-\d\d \d\d:\d\d:\d\d/));

    // The kept replay, taken out of the page's file system, verifies in the desktop game to the
    // score the table lists.
    const stored = decodeURIComponent(entry.link.slice('?stored='.length));
    const bytes = await game.evaluate(({ folder, name }) => Array.from(
      window.Module.FS.readFile(folder + '/' + name)), { folder: stateFolder, name: stored });
    assert.equal(await game.evaluate((folder) => window.Module.FS.readFile(
      folder + '/scores.json.damaged', { encoding: 'utf8' }), stateFolder), '{"scores": [7',
    'the damaged table is kept aside, across the reload too');
    const native = process.env.KESTRION_NATIVE_BINARY;
    if (native) {
      const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'kestrion-kept-')), 'kept.kreplay');
      fs.writeFileSync(file, Buffer.from(bytes));
      const run = spawnSync(native, ['--verify', file], {
        cwd: process.env.KESTRION_NATIVE_DATA, encoding: 'utf8',
      });
      fs.rmSync(path.dirname(file), { recursive: true, force: true });
      assert.equal(run.status, 0, run.stderr);
      const m = /; score (\d+), (\d+) shot down, (\d+) lives left, \d+\.\d{3} s, (won|lost)$/m.exec(run.stdout);
      assert.ok(m, run.stdout);
      assert.deepEqual(m.slice(1, 4).map(Number), claimed, 'the desktop game verifies another score');
    }

    // Its link plays it in the page (at its own pace; as fast as the page goes to see its end).
    const { page } = game.native;
    await Promise.all([page.waitForURL(/[?&]stored=kept/), page.click('#score-rows a')]);
    await game.start();
    await game.waitForGameFrames(3);
    await page.goto(page.url() + '&speed=0');
    await game.start();
    await game.waitFor(() => window.kestrionReplay && window.kestrionReplay().done, null,
      'the kept game to play to its end', 3 * patience);
    const replay = await game.evaluate(() => window.kestrionReplay());
    assert.deepEqual([replay.score, replay.shotDown, replay.lives], claimed);
    assert.match(replay.end, /^(won|lost)$/);
    assert.equal(await game.evaluate(() => document.getElementById('send-game').hidden), true,
      'a game watched is not offered to the score server');
    assert.deepEqual(await game.errors(), []);
    await game.close();
  });
