// The page's touch controls and gamepads: their rules under Node, then the game on a touch-enabled
// phone-sized page and with a scripted gamepad. Needs a built build-web/ (make web), Debian's
// chromium, and playwright-core from package.json.
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { after, before, describe, test } = require('node:test');
const { startServer } = require('./server');
const { startPlaywrightPage } = require('./engines');
const rules = require('../../web/controls.js');

const webDir = process.env.KESTRION_WEB_DIR || path.resolve(__dirname, '../../build-web');
const patience = 60000; // ms to wait for a state under a loaded machine; no figure is asserted
const phone = { width: 390, height: 844 }; // CSS pixels
// The action ▼ and the stick pulled back press: the down arrow's, which thrusts along the ship's up.
const downArrowsAction = 'up';

// The browser the page is played in. Only Chromium drives real touch points (through its DevTools
// protocol); another engine fills in the same three members.
const engine = {
  name: 'chromium',
  async launch() {
    const { chromium } = require('playwright-core');
    return chromium.launch({
      executablePath: process.env.KESTRION_CHROMIUM || '/usr/bin/chromium',
      headless: true,
      args: ['--no-sandbox', '--disable-gpu', '--use-angle=swiftshader',
        '--enable-unsafe-swiftshader', '--no-first-run', '--disable-extensions'],
    });
  },
  // Puts fingers down on the centres of the given elements (all at once) or, with none, lifts
  // every finger.
  async touch(page, locators) {
    const session = page.touchSession ||
      (page.touchSession = await page.context().newCDPSession(page));
    const touchPoints = [];
    for (const [i, locator] of locators.entries()) {
      const box = await locator.boundingBox();
      touchPoints.push({ x: box.x + box.width / 2, y: box.y + box.height / 2, id: i + 1 });
    }
    await session.send('Input.dispatchTouchEvent',
      { type: touchPoints.length ? 'touchStart' : 'touchEnd', touchPoints });
  },
};

// The cases the desktop's pads play too (GamepadsTest): the page's rules agree with the game's.
const heldControls = JSON.parse(fs.readFileSync(
  path.resolve(__dirname, '../fixtures/held-controls.json'), 'utf8'));

describe('the controls\' rules', () => {
  test('a held control presses at once, then after 660 ms 25 times a second, until let go', () => {
    const state = rules.repeater();
    for (const [ms, held, press] of heldControls.repeat)
      assert.equal(rules.repeatPress(state, held, ms), press, `at ${ms} ms`);
  });

  test('a standard pad holds each control by its button, stick or trigger', () => {
    const pad = (hold, change = () => {}) => {
      const p = {
        connected: true, mapping: 'standard', axes: [0, 0, 0, 0],
        buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })),
      };
      for (const h of hold) {
        if (h.axis !== undefined) p.axes[h.axis] = h.value;
        else p.buttons[h.button] = { pressed: (h.value ?? 1) > 0.1, value: h.value ?? 1 };
      }
      change(p);
      return p;
    };
    const cases = [
      ...heldControls.pads.map((c) => [c.what, pad(c.hold), c.actions]),
      // Pads the game on the desktop never sees: SDL maps every pad it opens.
      ['a pad of another layout', pad([{ button: 0 }], (p) => { p.mapping = ''; }), []],
      ['a pad gone', pad([{ button: 0 }], (p) => { p.connected = false; }), []],
    ];
    for (const [what, held, actions] of cases) {
      const got = rules.controls.filter((c) => rules.padHolds(c, [null, held])).map((c) => c.action);
      assert.deepEqual(got.sort(), actions.slice().sort(), what);
    }
  });
});

describe(`the page in ${engine.name}`, () => {
  let server;
  let browser;

  before(async () => {
    for (const file of ['kestrion.html', 'kestrion.js', 'kestrion.wasm', 'kestrion.data',
      'controls.js', 'controls.css'])
      assert.ok(fs.existsSync(path.join(webDir, file)), `${file} missing in ${webDir}: run make web`);
    server = await startServer(webDir);
    browser = await engine.launch();
  });

  after(async () => {
    if (browser) await browser.close();
    if (server) server.close();
  });

  // Logs every action the page presses in the game, [action's name, page time in ms], in
  // pressLog; and, when asked, gives the page one scripted pad of the standard layout.
  function instrument(withPad) {
    const real = {};
    window.pressLog = [];
    window.Module = {};
    Object.defineProperty(window.Module, '_kestrionPressAction', {
      configurable: true,
      set(f) { real.press = f; },
      get() {
        return real.press && function (index) {
          const name = window.Module.UTF8ToString(window.Module._kestrionActionName(index));
          window.pressLog.push([name, performance.now()]);
          return real.press(index);
        };
      },
    });
    if (!withPad) return;
    const pad = window.scriptedPad = {
      id: 'Scripted pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard',
      timestamp: 0, axes: [0, 0, 0, 0],
      buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
    };
    window.setPadButton = (i, value) => { pad.buttons[i] = { pressed: value > 0.5, touched: value > 0, value }; };
    window.setPadAxis = (i, value) => { pad.axes[i] = value; };
    Object.defineProperty(Navigator.prototype, 'getGamepads',
      { configurable: true, value: () => [pad, null, null, null] });
  }

  async function openGame(options, withPad) {
    const context = await browser.newContext(options);
    const page = await context.newPage();
    const errors = [];
    page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    page.on('pageerror', (e) => errors.push(e.message));
    await page.addInitScript(instrument, withPad);
    await page.goto(server.url + 'kestrion.html');
    await startPlaywrightPage(page, patience);
    await page.waitForFunction(() => window.kestrionStats().gameFrames >= 3, null,
      { timeout: patience, polling: 50 });
    return { context, page, errors };
  }
  const openPhone = () => openGame({ viewport: phone, hasTouch: true, isMobile: true });

  const presses = (page) => page.evaluate(() => window.pressLog.slice());
  const shipY = (page) => page.evaluate(() => window.Module._kestrionShipPosition(1));

  function frames(page, n) {
    return page.evaluate((count) => new Promise((resolve) => {
      let left = count;
      (function step() { if (--left < 0) resolve(); else requestAnimationFrame(step); })();
    }), n);
  }

  // A photon of the player's flies within a few frames of the shot: counted in the game, since on
  // a busy machine a screenshot may come after it has flown out of sight.
  async function assertPhotonFlies(page, fire) {
    const count = () => page.evaluate(() => window.Module._kestrionPlayerPhotons());
    const was = await count();
    await fire();
    await page.waitForFunction((n) => window.Module._kestrionPlayerPhotons() > n, was,
      { timeout: patience, polling: 'raf' });
  }

  // The presses of one action after the given log entry.
  const pressesOf = (log, action, from = 0) => log.slice(from).filter(([a]) => a === action);

  // A held control's presses: the first at once, each later one no earlier than the rule allows
  // after it (the page's frames may make one later, never earlier).
  function assertRepeatSchedule(log, key) {
    const times = pressesOf(log, key).map(([, t]) => t);
    assert.ok(times.length >= 3, `${times.length} presses of ${key}`);
    for (let k = 1; k < times.length; ++k) {
      const earliest = times[0] + rules.repeatDelay + (k - 1) * rules.repeatInterval;
      assert.ok(times[k] >= earliest - 1, `press ${k} of ${key} at ${times[k] - times[0]} ms`);
    }
  }

  // Holds the controls until the ship's y has risen by at least rise world units and each key has
  // been pressed three times; a ship killed meanwhile (its position frozen) is brought back with
  // "continue" and the hold starts over.
  async function holdUntilRisen(page, hold, release, keys, rise, revive) {
    const deadline = Date.now() + patience;
    for (;;) {
      const start = (await presses(page)).length;
      const y0 = await shipY(page);
      await hold();
      for (;;) {
        await frames(page, 10);
        const log = await presses(page);
        const y = await shipY(page);
        if (y - y0 >= rise && keys.every((k) => pressesOf(log, k, start).length >= 3)) {
          await release();
          return log.slice(start);
        }
        await frames(page, 10);
        const frozen = (await shipY(page)) === y;
        if (frozen || Date.now() > deadline) break;
      }
      await release();
      assert.ok(Date.now() <= deadline, 'the held controls did not move the ship in time');
      await revive();
      await frames(page, 5);
    }
  }

  // Upright and held sideways.
  for (const screen of [phone, { width: phone.height, height: phone.width }]) {
    test(`on a ${screen.width} x ${screen.height} phone the controls and a square canvas fill ` +
      'the screen without overflowing it', { timeout: 2 * patience }, async () => {
      const { context, page, errors } = await openGame({ viewport: screen, hasTouch: true, isMobile: true });
      const inside = (box) => box.x >= 0 && box.y >= 0 && box.x + box.width <= screen.width &&
        box.y + box.height <= screen.height;
      const names = ['fire', 'thrust up', 'thrust down', 'thrust left', 'thrust right', 'forwards',
        'backwards', 'reverse', 'continue', 'pause'];
      const boxes = [];
      for (const name of names) {
        const button = page.getByRole('button', { name, exact: true });
        assert.ok(await button.isVisible(), `"${name}" is not shown`);
        const box = await button.boundingBox();
        assert.ok(inside(box), `"${name}" lies outside the screen: ${JSON.stringify(box)}`);
        assert.ok(box.width >= 44 && box.height >= 44, `"${name}" is too small for a finger`);
        boxes.push(box);
      }
      const canvas = await page.locator('#canvas').boundingBox();
      assert.equal(canvas.width, canvas.height, 'the canvas is not square');
      assert.ok(inside(canvas), `canvas ${JSON.stringify(canvas)}`);
      assert.ok(canvas.width >= Math.min(screen.width, screen.height) - 40,
        `the canvas is only ${canvas.width} pixels wide`);
      const overlaps = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width &&
        a.y < b.y + b.height && b.y < a.y + a.height;
      assert.ok(!boxes.some((box) => overlaps(box, canvas)), 'a control covers the canvas');
      // The whole page fits the screen: there is nothing to scroll to.
      const extent = await page.evaluate(() => ({
        width: document.documentElement.scrollWidth,
        height: document.documentElement.scrollHeight,
      }));
      assert.ok(extent.width <= screen.width, `the page is ${extent.width} pixels wide`);
      assert.ok(extent.height <= screen.height, `the page is ${extent.height} pixels tall`);
      assert.deepEqual(errors, []);
      await context.close();
    });
  }

  test('on a phone a tap on fire fires a photon', { timeout: 2 * patience }, async () => {
    const { context, page, errors } = await openPhone();
    const fire = page.getByRole('button', { name: 'fire', exact: true });
    await assertPhotonFlies(page, () => fire.tap());
    assert.deepEqual((await presses(page)).map(([a]) => a), ['fire']);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('on a phone two fingers hold thrust and fire at once: both repeat as held keys, the ' +
    'ship moves, and lifting them stops both', { timeout: 3 * patience }, async () => {
    const { context, page, errors } = await openPhone();
    const button = (name) => page.getByRole('button', { name, exact: true });
    const y0 = await shipY(page);
    assert.ok(Math.abs(y0) < 0.01, `the ship starts at y = ${y0}`);
    const log = await holdUntilRisen(page,
      () => engine.touch(page, [button('thrust up'), button('fire')]),
      () => engine.touch(page, []),
      [downArrowsAction, 'fire'], 0.2,
      () => button('continue').tap());
    assertRepeatSchedule(log, downArrowsAction);
    assertRepeatSchedule(log, 'fire');
    const lifted = (await presses(page)).length;
    await frames(page, 30);
    assert.equal((await presses(page)).length, lifted, 'a lifted finger still presses');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('a gamepad fires with A, and its stick steers outside the dead zone only',
    { timeout: 3 * patience }, async () => {
      const { context, page, errors } = await openGame({ viewport: { width: 900, height: 900 } }, true);
      assert.equal(await page.getByRole('button', { name: 'fire', exact: true }).isVisible(), false,
        'touch controls on a page without touch');

      await assertPhotonFlies(page, () => page.evaluate(() => window.setPadButton(0, 1)));
      await page.evaluate(() => window.setPadButton(0, 0));
      await frames(page, 5);
      const shots = await presses(page);
      assert.ok(shots.length >= 1 && shots.every(([a]) => a === 'fire'),
        `presses of A: ${JSON.stringify(shots)}`);

      // A stick pushed a fifth of the way is at rest as far as the game goes.
      await page.evaluate(() => window.setPadAxis(1, 0.2));
      await frames(page, 60);
      assert.equal(pressesOf(await presses(page), downArrowsAction).length, 0,
        'the dead zone pressed');
      await page.evaluate(() => window.setPadAxis(1, 0));

      const log = await holdUntilRisen(page,
        () => page.evaluate(() => window.setPadAxis(1, 1)),
        () => page.evaluate(() => window.setPadAxis(1, 0)),
        [downArrowsAction], 0.2,
        async () => {
          await page.evaluate(() => window.setPadButton(2, 1));
          await frames(page, 2);
          await page.evaluate(() => window.setPadButton(2, 0));
        });
      assertRepeatSchedule(log, downArrowsAction);
      const let_go = (await presses(page)).length;
      await frames(page, 30);
      assert.equal((await presses(page)).length, let_go, 'a stick let go still presses');
      assert.deepEqual(errors, []);
      await context.close();
    });
});
