// The page's settings dialog: its controls through Chromium's own accessibility tree, the display's
// aids among them, and the whole dialog by keyboard alone in Firefox; a rebound key flies the game,
// and the settings are kept across a visit. Needs a built build-web/ (make web) and the browsers of engines.js.
'use strict';
const assert = require('node:assert/strict');
const path = require('node:path');
const { after, before, describe, test } = require('node:test');
const { selectedEngines, openSession, patience } = require('./engines');

const webDir = process.env.KESTRION_WEB_DIR || path.resolve(__dirname, '../../build-web');

// What the game has now: each action's keys by its settings name, inverted or not, the volume.
function gameSettings() {
  const m = window.Module;
  const keys = {};
  for (let i = 0; i < m._kestrionActionCount(); ++i)
    keys[m.UTF8ToString(m._kestrionActionName(i))] = m.UTF8ToString(m._kestrionActionKeys(i));
  const setting = {};
  for (let i = 0; i < m._kestrionSettingCount(); ++i)
    setting[m.UTF8ToString(m._kestrionSettingName(i))] = m.UTF8ToString(m._kestrionSetting(i));
  return { keys, inverted: setting.invert_up_down === 'true', volume: Number(setting.volume) };
}

async function openWithSettings(session) {
  const game = await session.openGame();
  await game.waitForGameFrames(3);
  await game.waitFor(() => !document.getElementById('settings').hidden, null, 'the settings');
  return game;
}

// The player's photons in flight go up within a few frames of a press.
async function assertFires(game, press) {
  const was = await game.evaluate(() => window.Module._kestrionPlayerPhotons());
  await press();
  await game.waitFor((n) => window.Module._kestrionPlayerPhotons() > n, was, 'a photon');
}

const engines = selectedEngines().filter((e) => e === 'chromium' || e === 'firefox');

describe('the settings dialog', () => {
  if (engines.includes('chromium')) {
    describe('in chromium, through its accessibility tree', () => {
      let session;
      before(async () => { session = await openSession('chromium', webDir); });
      after(async () => { if (session) await session.close(); });

      // Every control of the page as the browser's accessibility tree has it: role and name.
      async function controls(game) {
        const { context, page } = game.native;
        const cdp = await context.newCDPSession(page);
        const { nodes } = await cdp.send('Accessibility.getFullAXTree');
        await cdp.detach();
        return nodes.filter((n) => !n.ignored && ['button', 'checkbox', 'slider']
          .includes(n.role && n.role.value)).map((n) => ({
          role: n.role.value, name: (n.name && n.name.value) || '',
        }));
      }

      test('every control has a name; a key is rebound by pressing it, and flies the game',
        { timeout: 3 * patience }, async () => {
          const game = await openWithSettings(session);
          const { page } = game.native;
          let seen = await controls(game);
          const unnamed = seen.filter((c) => !c.name.trim());
          assert.deepEqual(unnamed, [], 'controls without a name');
          const names = seen.map((c) => `${c.role} ${c.name}`);
          for (const expected of ['button fire a photon torpedo: Space',
            'button thrust down: Up, e', 'button these keys (pauses the game): F1',
            'checkbox Up and down inverted, for keys, pads and touch buttons alike',
            'slider Volume', 'button Back to the default settings'])
            assert.ok(names.includes(expected), `no ${expected} in ${JSON.stringify(names)}`);
          const actions = await game.evaluate(() => window.Module._kestrionActionCount());
          assert.equal(seen.filter((c) => c.role === 'button' && c.name.includes(': ')).length,
            actions, 'a key button for each action');

          // Found by its name, worked by the keyboard: Enter, then the new key.
          const fire = page.getByRole('button', { name: 'fire a photon torpedo: Space' });
          await fire.focus();
          await page.keyboard.press('Enter');
          seen = await controls(game);
          assert.ok(seen.some((c) => c.name === 'fire a photon torpedo: press the new key, or Escape'));
          await page.keyboard.press('x');
          seen = await controls(game);
          assert.ok(seen.some((c) => c.name === 'fire a photon torpedo: x'),
            JSON.stringify(seen.map((c) => c.name)));
          assert.match(await page.locator('#settings-status').textContent(),
            /fire a photon torpedo: x/);
          assert.match(await game.evaluate(() => localStorage.getItem('kestrion.settings')),
            /^fire = \['x'\]/m);

          // Back in the game (a click goes on): x fires, space no longer does.
          await page.locator('#canvas').click();
          await game.press(' ');
          await game.frames(10);
          assert.equal(await game.evaluate(() => window.Module._kestrionPlayerPhotons()), 0,
            'space still fires');
          await assertFires(game, () => game.press('x'));
          assert.deepEqual(await game.errors(), []);
          await game.close();
        });

      test('the display\'s aids are named checkboxes, all on; one turned off is in the kept ' +
        'settings file and holds across a visit', { timeout: 3 * patience }, async () => {
        const game = await openWithSettings(session);
        const { page } = game.native;
        const aids = () => game.evaluate(() => {
          const m = window.Module;
          const shown = {};
          for (let i = 0; i < m._kestrionSettingCount(); ++i)
            if (m.UTF8ToString(m._kestrionSettingSection(i)) === 'display')
              shown[m.UTF8ToString(m._kestrionSettingName(i))] = m.UTF8ToString(m._kestrionSetting(i)) === 'true';
          return shown;
        });
        assert.deepEqual(await aids(), { markers: true, radar: true, lead: true, warnings: true });
        const boxes = (await controls(game)).filter((c) => c.role === 'checkbox')
          .map((c) => c.name);
        for (const expected of [
          'A mark round each enemy ship in view, an arrow at the edge for each out of it',
          'The radar of the space round the ship, at the bottom',
          'Where to aim to hit the enemy ship nearest the crosshair',
          'Enemy photons coming near, at the edge they come from'])
          assert.ok(boxes.includes(expected), `no ${expected} in ${JSON.stringify(boxes)}`);

        await page.getByRole('checkbox', { name: /^The radar/ }).click();
        assert.deepEqual(await aids(), { markers: true, radar: false, lead: true, warnings: true });
        const kept = await game.evaluate(() => localStorage.getItem('kestrion.settings'));
        assert.match(kept, /^\[display\]$/m);
        assert.match(kept, /^radar = false/m);
        assert.match(kept, /^markers = true/m);

        // The kept text goes through the game's own reader at the next visit.
        await game.reload();
        await game.waitForGameFrames(3);
        await game.waitFor(() => !document.getElementById('settings').hidden, null, 'the settings');
        assert.deepEqual(await aids(), { markers: true, radar: false, lead: true, warnings: true });
        assert.equal(await page.locator('#settings-display-radar').isChecked(), false);
        assert.equal(await page.locator('#settings-display-lead').isChecked(), true);
        assert.deepEqual(await game.errors(), []);
        await game.close();
      });
    });
  }

  if (engines.includes('firefox')) {
    describe('in firefox, by keyboard alone', () => {
      let session;
      before(async () => { session = await openSession('firefox', webDir); });
      after(async () => { if (session) await session.close(); });

      const focused = (game) => game.evaluate(() => {
        const e = document.activeElement;
        return e ? (e.id || (e.dataset && e.dataset.action !== undefined ?
          'action-' + e.dataset.action : e.tagName)) : '';
      });
      // Tab until the element is focused; false after a round of the whole page.
      async function tabTo(game, id) {
        for (let i = 0; i < 40; ++i) {
          if ((await focused(game)) === id) return true;
          await game.press('Tab');
        }
        return false;
      }

      test('Tab reaches every setting from the game, Enter and a key rebind, Space inverts, ' +
        'the arrows set the volume; the settings hold across a visit and fly the game',
      { timeout: 4 * patience }, async () => {
        const game = await openWithSettings(session);
        const { page } = game.native;
        const fireIndex = await game.evaluate(() => {
          const m = window.Module;
          for (let i = 0; i < m._kestrionActionCount(); ++i)
            if (m.UTF8ToString(m._kestrionActionName(i)) === 'fire') return i;
          return -1;
        });
        await game.evaluate(() => document.getElementById('canvas').focus());
        assert.ok(await tabTo(game, `action-${fireIndex}`), 'Tab never reached fire\'s key');
        await game.press('Enter');
        await game.press('x');
        assert.equal((await game.evaluate(gameSettings)).keys.fire, 'x');
        assert.equal(await focused(game), `action-${fireIndex}`, 'the focus left the key');

        // Escape while rebinding keeps the old key.
        await game.press('Enter');
        await game.press('Escape');
        assert.equal((await game.evaluate(gameSettings)).keys.fire, 'x');

        assert.ok(await tabTo(game, 'settings-invert'));
        await game.press(' ');
        assert.ok(await tabTo(game, 'settings-volume'));
        const scrolled = await game.evaluate(() => window.scrollY);
        await game.press('ArrowLeft');
        await game.press('ArrowLeft');
        let now = await game.evaluate(gameSettings);
        assert.equal(now.inverted, true);
        assert.equal(now.volume, 80);
        assert.equal(await focused(game), 'settings-volume', 'the arrows left the slider');
        assert.equal(await game.evaluate(() => window.scrollY), scrolled, 'the arrows scrolled');

        await game.reload();
        await game.waitForGameFrames(3);
        await game.waitFor(() => !document.getElementById('settings').hidden, null, 'the settings');
        now = await game.evaluate(gameSettings);
        assert.equal(now.keys.fire, 'x', 'the key was not kept');
        assert.equal(now.inverted, true);
        assert.equal(now.volume, 80);
        assert.equal(await game.evaluate(() => document.getElementById('settings-volume').value),
          '80');

        // The game, by keyboard: x fires, and '-' (a key Firefox's GLUT does not know) is
        // handed on by the page: the volume goes down.
        await game.evaluate(() => document.getElementById('canvas').focus());
        await assertFires(game, () => game.press('x'));
        await page.keyboard.press('-');
        assert.equal((await game.evaluate(gameSettings)).volume, 70);
        assert.deepEqual(await game.errors(), []);
        await game.close();
      });
    });
  }
});
