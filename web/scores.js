// The page's kept games: the game's state folder (its score table, the replays of the games in it,
// and the player's last games) kept in the browser's IndexedDB across visits, and shown under the
// canvas with a link to watch each game. Loaded by the page before the game; the page calls
// kestrionScores.prepare(Module, show).
//
// The folder is Emscripten's IDBFS, filled from IndexedDB before the game starts and stored back
// when a game ends, a new one begins, or the page is hidden. Only a page that plays stores it, and
// only one page at a time (a Web Lock): storing writes the page's whole folder over what is kept,
// and a second tab, or a tab watching a replay, would take back what another has stored since.
'use strict';
(function () {
  // Where the game keeps its state in the browser's file system: $HOME/.local/state/kestrion.
  const stateFolder = '/home/web_user/.local/state/kestrion';
  const replayFolder = stateFolder + '/replays';
  const lockName = 'kestrion-kept-games';
  // The names the game gives its replays: the start time, and -N for a second game that second.
  const replayName = /^(\d{4})-(\d\d)-(\d\d)_(\d\d)-(\d\d)-(\d\d)(?:-(\d+))?\.kreplay$/;

  let Module = null;
  let show = () => {};
  let keeping = false;  // this page stores the folder
  let prepared = false; // the folder has been filled from IndexedDB (or could not be)
  let running = false;  // the game has started, and answers
  let storing = null;   // the store running, or null
  let queued = null;    // a store waiting for it, or null

  // Pages that watch a replay play no game of the player's.
  function watching() {
    const params = new URLSearchParams(location.search);
    return params.has('replay') || params.has('dropped') || params.has('stored');
  }

  // Resolves true while this page holds the lock, which it then keeps until it goes; false when
  // another page holds it. Without Web Locks the page keeps its games as if it were alone.
  function takeLock() {
    if (!navigator.locks || !navigator.locks.request) return Promise.resolve(true);
    return new Promise((resolve) => {
      navigator.locks.request(lockName, { ifAvailable: true }, (lock) => {
        resolve(lock !== null);
        return lock === null ? undefined : new Promise(() => {});
      }).catch(() => resolve(false));
    });
  }

  function syncfs(populate) {
    return new Promise((resolve, reject) => {
      Module.FS.syncfs(populate, (error) => (error ? reject(error) : resolve()));
    });
  }

  // Stores the folder, one store at a time (IDBFS would do overlapping ones twice and complain);
  // asked again while one runs, one more follows it.
  function store() {
    if (!keeping) return Promise.resolve();
    if (queued) return queued;
    queued = (storing || Promise.resolve()).then(() => {
      queued = null;
      storing = syncfs(false).catch((error) => {
        show('Your games could not be kept in this browser: ' + (error.message || error));
      }).then(() => { storing = null; });
      return storing;
    });
    return queued;
  }

  // The table as the game reads it (and judges it: a damaged one set aside, as anywhere); empty
  // until the game runs.
  function readTable() {
    if (!running || typeof Module._kestrionScoreTable !== 'function') return { problem: '', entries: [] };
    return JSON.parse(Module.UTF8ToString(Module._kestrionScoreTable()));
  }

  // A file of the state folder as the page's address names it: its path within the folder, or
  // null when it lies elsewhere or is gone.
  function storedName(file) {
    if (!file.startsWith(stateFolder + '/')) return null;
    try {
      Module.FS.stat(file);
    } catch (e) {
      return null;
    }
    return file.slice(stateFolder.length + 1);
  }

  function watchLink(stored, text, hidden) {
    const link = document.createElement('a');
    link.href = '?stored=' + encodeURIComponent(stored);
    link.dataset.stored = stored;
    link.textContent = text;
    if (hidden) {
      const more = document.createElement('span');
      more.className = 'visually-hidden';
      more.textContent = hidden;
      link.appendChild(more);
    }
    return link;
  }

  function showTable() {
    const body = document.getElementById('score-rows');
    const empty = document.getElementById('no-scores');
    if (!body || !empty) return;
    const { problem, entries } = readTable();
    body.replaceChildren();
    entries.forEach((e, i) => {
      const row = document.createElement('tr');
      const place = document.createElement('th');
      place.scope = 'row';
      place.textContent = String(i + 1);
      row.appendChild(place);
      for (const text of [e.score, e.shot_down, e.time, e.lives, e.date]) {
        const cell = document.createElement('td');
        cell.textContent = String(text);
        row.appendChild(cell);
      }
      const replay = document.createElement('td');
      const stored = storedName(e.replay);
      if (stored) replay.appendChild(watchLink(stored, 'Watch', ` the game in place ${i + 1}`));
      else replay.textContent = 'not kept';
      row.appendChild(replay);
      body.appendChild(row);
    });
    document.getElementById('score-table').hidden = entries.length === 0;
    empty.hidden = entries.length > 0;
    empty.textContent = problem && entries.length === 0
      ? 'The score table kept in this browser could not be read; the game has set it aside and starts a new one.'
      : 'No game has ended yet: win, or lose your last life, and the game takes its place here.';
  }

  // Newest first; a second game of the same second after the first, as the game orders them.
  function lastGames() {
    let names;
    try {
      names = Module.FS.readdir(replayFolder).filter((n) => replayName.test(n));
    } catch (e) {
      return [];
    }
    const order = (n) => {
      const m = replayName.exec(n);
      return m.slice(1, 7).join('') + String(Number(m[7] || 1)).padStart(6, '0');
    };
    return names.sort((a, b) => (order(a) < order(b) ? 1 : order(a) > order(b) ? -1 : 0));
  }

  function showLastGames() {
    const list = document.getElementById('last-games');
    const empty = document.getElementById('no-last-games');
    if (!list || !empty) return;
    const names = lastGames();
    list.replaceChildren();
    names.forEach((name, i) => {
      const m = replayName.exec(name);
      const begun = `${m[1]}-${m[2]}-${m[3]} ${m[4]}:${m[5]}:${m[6]}` + (m[7] ? ` (${m[7]})` : '');
      const item = document.createElement('li');
      item.appendChild(watchLink('replays/' + name, 'Watch the game begun ' + begun));
      if (i === 0 && !watching()) item.appendChild(document.createTextNode(' (this game, so far)'));
      list.appendChild(item);
    });
    list.hidden = names.length === 0;
    empty.hidden = names.length > 0;
  }

  function showKept() {
    if (!prepared) return;
    showTable();
    showLastGames();
    const section = document.getElementById('kept-games');
    if (section) section.hidden = false;
  }

  // A link to a kept game leaves the page: what this page has played is stored first.
  function followLinksAfterStoring() {
    const section = document.getElementById('kept-games');
    if (!section) return;
    section.addEventListener('click', (e) => {
      const link = e.target.closest && e.target.closest('a[data-stored]');
      if (!link || e.button !== 0 || e.ctrlKey || e.metaKey || e.shiftKey || e.altKey) return;
      e.preventDefault();
      store().then(() => { location.href = link.href; });
    });
  }

  window.kestrionScores = {
    // Mounts the state folder before the game starts and fills it from what the browser keeps.
    prepare(module, showLine) {
      Module = module;
      show = showLine || show;
      followLinksAfterStoring();
      Module.preRun = [].concat(Module.preRun || [], function () {
        const FS = Module.FS;
        const IDBFS = FS.filesystems && FS.filesystems.IDBFS;
        if (!IDBFS) return;
        FS.mkdirTree(stateFolder);
        FS.mount(IDBFS, {}, stateFolder);
        Module.addRunDependency('kestrion-kept-games');
        const lock = watching() ? Promise.resolve(false) : takeLock();
        Promise.all([lock, syncfs(true).then(() => true, (error) => {
          show('Your scores and games cannot be kept in this browser: ' + (error.message || error));
          return false;
        })]).then(([locked, filled]) => {
          keeping = locked && filled;
          if (filled && !locked && !watching())
            show('Kestrion is open in another tab, which keeps your games: this one\'s are not kept.');
        }).finally(() => {
          prepared = true;
          showKept();
          Module.removeRunDependency('kestrion-kept-games');
        });
      });
      // Once the game has begun, the list has its replay too.
      Module.postRun = [].concat(Module.postRun || [], () => { running = true; showKept(); });
      // A game that has stopped answers nothing more: its memory is gone.
      Module.onExit = (function (before) {
        return function (...args) {
          running = false;
          if (before) return before(...args);
        };
      })(Module.onExit);
      Module.kestrionGamesChanged = () => store().then(showKept);
      // Hidden, but not as the page goes (pagehide comes first then): WebKit keeps a page that
      // went with a store under way, and the store's unfinished transaction holds up every later
      // page's reads for good. A game ended or begun has been stored already.
      let leaving = false;
      window.addEventListener('pagehide', () => { leaving = true; });
      window.addEventListener('pageshow', () => { leaving = false; });
      document.addEventListener('visibilitychange', () => { if (document.hidden && !leaving) store(); });
    },
    // For tests and tools: resolves once what this page has played is stored.
    store: () => store(),
    keeping: () => keeping,
  };
})();
