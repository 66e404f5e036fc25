// The browser build opened in Chromium, Firefox or WebKit behind one small interface, so that each
// browser check is written once and run in every engine: open the game page, evaluate in it, press a
// key, read the canvas, collect the page's errors.
//
// Chromium is driven by playwright-core, Firefox by puppeteer-core over WebDriver BiDi, WebKit by
// selenium-webdriver through WebKitGTK's own WebDriver; all three are Debian's browsers. Firefox and
// WebKit need an X display (make test-web runs under xvfb-run).
'use strict';
const fs = require('node:fs');
const http = require('node:http');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const { spawn } = require('node:child_process');
const { startServer } = require('./server');
const { size, pixelsOfPng, cropPng } = require('./canvas');

const engineNames = ['chromium', 'firefox', 'webkit'];
const patience = 60000; // ms to wait for a state under a loaded machine; no figure is asserted
const launchPatience = 180000; // ms for a browser to start while other builds load the machine
const viewport = { width: 900, height: 900 }; // CSS pixels
const pinnedSide = 400; // CSS pixels of the canvas the checks read, unless a page asks to fill

const paths = {
  chromium: process.env.KESTRION_CHROMIUM || '/usr/bin/chromium',
  firefox: process.env.KESTRION_FIREFOX || '/usr/bin/firefox-esr',
  webkitDriver: process.env.KESTRION_WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver',
  webkitBrowser: process.env.KESTRION_WEBKIT_BROWSER ||
    '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
};

// The engines to run: all three, or those named in KESTRION_ENGINES (comma-separated).
function selectedEngines() {
  const asked = (process.env.KESTRION_ENGINES || '').split(',').map((s) => s.trim()).filter(Boolean);
  for (const name of asked)
    if (!engineNames.includes(name))
      throw new Error(`KESTRION_ENGINES names "${name}"; the engines are ${engineNames.join(', ')}`);
  return asked.length ? asked : engineNames;
}

// WebKit's WebDriver reports no console: the page keeps its own list of errors, hooked before any
// of its scripts run. The same events as the other drivers report: uncaught errors, failed loads,
// unhandled rejections and console.error.
function hookPageErrors() {
  const errors = (window.__kestrionPageErrors = []);
  window.addEventListener('error', (e) => {
    const failed = e.target && e.target !== window && (e.target.src || e.target.href);
    errors.push(failed ? 'failed to load ' + failed : e.message);
  }, true);
  window.addEventListener('unhandledrejection', (e) => errors.push('unhandled rejection: ' + e.reason));
  const original = console.error;
  console.error = function (...parts) {
    errors.push(parts.map(String).join(' '));
    return original.apply(this, parts);
  };
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A home of its own for each browser, so that no engine writes into the real one.
function privateHome() {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'kestrion-browser-'));
  const env = { ...process.env, HOME: home };
  for (const [name, sub] of [['XDG_CONFIG_HOME', '.config'], ['XDG_CACHE_HOME', '.cache'],
    ['XDG_DATA_HOME', '.local/share']]) env[name] = path.join(home, sub);
  return { home, env, remove: () => fs.rmSync(home, { recursive: true, force: true }) };
}

// WebGL comes from SwiftShader. With --disable-gpu it draws in the browser's own process, which
// ran the game at about twice the frame rate here; but then Chromium left service-worker updates
// pending for a minute and more while the game played, so the session that keeps a profile (the
// one the offline checks use) runs with a GPU process, as a player's browser does.
const chromiumArgs = [
  '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--no-first-run', '--disable-extensions',
];

// A page of Playwright or Puppeteer, whose calls are alike but for the canvas screenshot, opened at
// url with its console errors and uncaught errors collected.
async function openLikePage(native, url, { canvasPng, close }) {
  const { page } = native;
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(url);
  return {
    native,
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    // Firefox's BiDi keyboard knows space only as ' ', which is also what the checks press.
    press: (key) => page.keyboard.press(key),
    click: (x, y) => page.mouse.click(x, y),
    canvasPng,
    errors: async () => errors,
    reload: () => page.reload(),
    close,
  };
}

// Each page in a fresh context of its own; or, with a profile folder, all in the one context that
// keeps the profile, as a browser that can install apps does (Chromium installs none from an
// incognito context, which fresh contexts are).
async function launchChromium(env, { profile } = {}) {
  const { chromium } = require('playwright-core');
  const options = {
    executablePath: paths.chromium, headless: true, env, timeout: launchPatience,
    args: profile ? chromiumArgs : [...chromiumArgs, '--disable-gpu'],
  };
  const kept = profile ? await chromium.launchPersistentContext(profile, { ...options, viewport }) : null;
  const browser = kept ? kept.browser() : await chromium.launch(options);
  return {
    async open(url) {
      const context = kept || await browser.newContext({ viewport });
      const page = await context.newPage();
      return openLikePage({ browser, context, page }, url, {
        async canvasPng() {
          const box = await page.locator('#canvas').boundingBox();
          return page.screenshot({
            clip: { x: Math.round(box.x), y: Math.round(box.y), width: size, height: size },
          });
        },
        close: () => (kept ? page.close() : context.close()),
      });
    },
    close: () => (kept ? kept.close() : browser.close()),
  };
}

async function launchFirefox(env) {
  const puppeteer = require('puppeteer-core');
  const browser = await puppeteer.launch({
    browser: 'firefox', executablePath: paths.firefox, headless: true, env, timeout: launchPatience,
    protocolTimeout: launchPatience,
  });
  return {
    async open(url) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport(viewport);
      return openLikePage({ browser, context, page }, url, {
        canvasPng: async () => (await page.$('#canvas')).screenshot(),
        close: () => context.close(),
      });
    },
    close: () => browser.close(),
  };
}

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.on('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

function driverAnswers(url) {
  return new Promise((resolve) => {
    http.get(url + '/status', (r) => { r.resume(); resolve(r.statusCode === 200); })
      .on('error', () => resolve(false));
  });
}

async function launchWebKit(env) {
  const { Builder, Key, Origin } = require('selenium-webdriver');
  const port = await freePort();
  const url = `http://127.0.0.1:${port}`;
  const driverProcess = spawn(paths.webkitDriver, [`--port=${port}`], { env, stdio: 'ignore' });
  let exited = null;
  driverProcess.on('exit', (code) => { exited = code; });
  driverProcess.on('error', (e) => { exited = e.message; });
  const deadline = Date.now() + launchPatience;
  while (!(await driverAnswers(url))) {
    if (exited !== null) throw new Error(`${paths.webkitDriver} ended (${exited}) before it answered`);
    if (Date.now() > deadline) throw new Error(`${paths.webkitDriver} did not answer at ${url}`);
    await sleep(100);
  }
  let driver;
  try {
    driver = await new Builder().usingServer(url).withCapabilities({
      browserName: 'MiniBrowser',
      'webkitgtk:browserOptions': { binary: paths.webkitBrowser, args: ['--automation'] },
    }).build();
    await driver.manage().setTimeouts({ script: patience, pageLoad: launchPatience });
    await driver.manage().window().setRect(viewport);
  } catch (e) {
    driverProcess.kill();
    throw e;
  }
  // The WebDriver names of the keys the checks press by their DOM names.
  const keys = {
    ArrowUp: Key.ARROW_UP, ArrowDown: Key.ARROW_DOWN, ArrowLeft: Key.ARROW_LEFT,
    ArrowRight: Key.ARROW_RIGHT, Escape: Key.ESCAPE, Enter: Key.ENTER, F11: Key.F11,
  };
  // Runs fn(arg) in the page, awaiting what it returns; its errors come back as errors here.
  async function evaluate(fn, arg) {
    const result = await driver.executeAsyncScript(
      `const done = arguments[arguments.length - 1];
       Promise.resolve().then(() => (${fn})(arguments[0])).then(
         (value) => done({ value: value === undefined ? null : value }),
         (e) => done({ error: String((e && e.stack) || e) }));`, arg === undefined ? null : arg);
    if (result.error !== undefined) throw new Error('in the page: ' + result.error);
    return result.value;
  }
  return {
    async open(pageUrl) {
      await driver.get(pageUrl);
      return {
        native: { driver },
        evaluate,
        async press(key) {
          const k = keys[key] || key;
          await driver.actions().keyDown(k).keyUp(k).perform();
        },
        async click(x, y) {
          await driver.actions()
            .move({ x: Math.round(x), y: Math.round(y), origin: Origin.VIEWPORT }).click().perform();
        },
        // The canvas's own element screenshot has black rows at its top: crop the window's instead.
        async canvasPng() {
          const r = await evaluate(() => {
            const box = document.getElementById('canvas').getBoundingClientRect();
            return { x: box.x, y: box.y, ratio: window.devicePixelRatio };
          });
          if (r.ratio !== 1) throw new Error(`device pixel ratio ${r.ratio}: the canvas is not 1:1`);
          const png = Buffer.from(await driver.takeScreenshot(), 'base64');
          return cropPng(png, Math.round(r.x), Math.round(r.y), size, size);
        },
        errors: () => evaluate(() => window.__kestrionPageErrors || ['the error hook is missing']),
        reload: () => driver.navigate().refresh(),
        close: () => driver.get('about:blank'),
      };
    },
    async close() {
      try {
        await driver.quit();
      } finally {
        driverProcess.kill();
      }
    },
  };
}

const launchers = { chromium: launchChromium, firefox: launchFirefox, webkit: launchWebKit };

// The game's page in one engine, made for the checks: what the game reports, waits counted in
// game frames, and the canvas as pixels.
class Game {
  constructor(engine, page) {
    this.engine = engine;
    this.page = page;
    this.native = page.native;
  }

  evaluate(fn, arg) { return this.page.evaluate(fn, arg); }
  press(key) { return this.page.press(key); }
  // A click at a point of the page, in CSS pixels from the window's top left.
  click(x, y) { return this.page.click(x, y); }
  errors() { return this.page.errors(); }
  // The page loaded again, and started again when it was opened started.
  async reload() {
    await this.page.reload();
    if (this.started) await this.start();
  }
  close() { return this.page.close(); }

  async canvasPixels() { return pixelsOfPng(await this.page.canvasPng()); }

  stats() { return this.evaluate(() => window.kestrionStats()); }

  // Polls fn(arg) in the page until it is truthy; fails after timeout ms with the message.
  async waitFor(fn, arg, message, timeout = patience) {
    const deadline = Date.now() + timeout;
    for (;;) {
      const value = await this.evaluate(fn, arg);
      if (value) return value;
      if (Date.now() > deadline) throw new Error(`${this.engine}: timed out waiting for ${message}`);
      await sleep(50);
    }
  }

  waitForTitleCard() {
    return this.waitFor(() => {
      const card = document.getElementById('overlay');
      return !card.hidden && card.classList.contains('title-card');
    }, null, 'the title card');
  }

  // Past the title card, as a player gets there: a key (by its name), or a click on the card.
  async start(by = 'Enter') {
    await this.waitForTitleCard();
    if (by !== 'click') {
      await this.press(by);
    } else {
      const box = await this.evaluate(() => {
        const r = document.getElementById('overlay').getBoundingClientRect();
        return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
      });
      await this.click(box.x, box.y);
    }
    await this.waitFor(() => document.getElementById('overlay').hidden, null, 'the title card to go');
  }

  waitForGameFrames(count) {
    return this.waitFor((n) => window.kestrionStats && window.kestrionStats().gameFrames >= n, count,
      `${count} game frames`);
  }

  // The next n animation frames of the page.
  frames(n) {
    return this.evaluate((count) => new Promise((resolve) => {
      let left = count;
      (function step() { if (--left < 0) resolve(); else requestAnimationFrame(step); })();
    }), n);
  }
}

// The canvas the checks read pixel by pixel: 400 x 400, whatever the window.
function pinStage(side) {
  const style = document.createElement('style');
  style.textContent = `#stage { width: ${side}px !important; height: ${side}px !important; }`;
  document.head.appendChild(style);
}

// A browser of the engine with a server of webDir's files. openGame opens kestrion.html in a fresh
// page; `prelude` (a function) runs in the page before its own scripts, `query` adds to the URL.
// The page's canvas is pinned to 400 x 400 CSS pixels unless `fill` lets it fill the window, and
// the game is started past its title card with a key unless `start` is false.
// With keepProfile, Chromium keeps one profile for all its pages, in the session's private home;
// mounts serves more folders under prefixes of their own ({'/golden/': folder}).
async function openSession(engine, webDir, { keepProfile = false, mounts = {} } = {}) {
  if (!launchers[engine]) throw new Error(`no engine "${engine}"; the engines are ${engineNames.join(', ')}`);
  const home = privateHome();
  const server = await startServer(webDir, mounts);
  let browser;
  try {
    browser = await launchers[engine](home.env,
      keepProfile ? { profile: path.join(home.home, 'profile') } : {});
  } catch (e) {
    server.close();
    home.remove();
    throw e;
  }
  return {
    engine,
    server,
    async openGame({ prelude, query, fill = false, start = true } = {}) {
      const scripts = [];
      if (engine === 'webkit') scripts.push(`(${hookPageErrors})();`);
      if (!fill) scripts.push(`(${pinStage})(${pinnedSide});`);
      if (prelude) scripts.push(`(${prelude})();`);
      const params = new URLSearchParams(query || '');
      if (scripts.length) params.set('prelude', server.addPrelude(scripts.join('\n')));
      const search = params.toString();
      const page = await browser.open(server.url + 'kestrion.html' + (search ? '?' + search : ''));
      const game = new Game(engine, page);
      game.started = start;
      if (start) await game.start();
      return game;
    },
    async close() {
      try {
        await browser.close();
      } finally {
        server.close();
        home.remove();
      }
    },
  };
}

// A Playwright page (of the checks that drive Chromium alone) past the game's title card, by a
// click on it.
async function startPlaywrightPage(page, timeout = patience) {
  await page.waitForFunction(() => document.getElementById('overlay').classList.contains('title-card'),
    null, { timeout, polling: 50 });
  await page.locator('#overlay').click();
  await page.waitForFunction(() => document.getElementById('overlay').hidden, null,
    { timeout, polling: 50 });
}

module.exports = { engineNames, selectedEngines, openSession, startPlaywrightPage, patience, sleep };
