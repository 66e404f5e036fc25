// The page's side of a score server: once a game is won or lost, and the settings name a server,
// the page offers to send the game's replay there under the player's name, and shows the place and
// score the server found, or why not. The page sends the replay, never a score; no server is
// contacted unless the player has named one and chosen to send.
'use strict';
(function () {
  const nameKey = 'kestrion.name'; // the name last sent under, kept in this browser

  function keptName() {
    try {
      return window.localStorage.getItem(nameKey) || '';
    } catch (e) {
      return '';
    }
  }
  function keepName(name) {
    try {
      window.localStorage.setItem(nameKey, name);
    } catch (e) {
      // Storage switched off or full: the name is asked again next visit.
    }
  }

  // Called by the page with the game's Module, after the kept games' script has prepared it.
  function prepare(Module) {
    const section = document.getElementById('send-game');
    const form = document.getElementById('send-form');
    const nameInput = document.getElementById('send-name');
    const button = document.getElementById('send-button');
    const where = document.getElementById('send-server');
    const result = document.getElementById('send-result');
    if (!section) return;
    nameInput.value = keptName();

    let running = false;
    let sending = false;
    let sent = false; // this game is on the server's table (or was already)

    // The score server setting, as the game's settings table has it.
    let serverRow = -1;
    const server = () => {
      if (!running) return '';
      for (let i = 0; serverRow < 0 && i < Module._kestrionSettingCount(); ++i)
        if (Module.UTF8ToString(Module._kestrionSettingName(i)) === 'server') serverRow = i;
      return serverRow < 0 ? '' : Module.UTF8ToString(Module._kestrionSetting(serverRow));
    };
    const toSend = () => running && Module._kestrionGameToSend() === 1;

    function refresh() {
      const url = server();
      const offer = toSend() && url !== '';
      if (!offer && !sending) {
        sent = false;
        result.textContent = '';
      }
      section.hidden = !offer && !sending;
      where.textContent = url;
      button.disabled = sending || sent;
    }

    async function send() {
      const url = server();
      const name = nameInput.value;
      if (!url || sending || sent || !toSend()) return;
      keepName(name);
      const path = Module.UTF8ToString(Module._kestrionFinishedReplay());
      if (!path) {
        result.textContent = 'This game cannot be sent: its replay could not be read.';
        return;
      }
      const bytes = Module.FS.readFile(path);
      Module.FS.unlink(path);
      sending = true;
      refresh();
      result.textContent = 'Sending the game to ' + url + '…';
      const address = url.replace(/\/+$/, '') + '/v1/games?name=' + encodeURIComponent(name);
      try {
        let response;
        try {
          response = await fetch(address, { method: 'POST', body: bytes });
        } catch (e) {
          result.textContent = 'Cannot reach the score server ' + url + ': ' + (e.message || e);
          return;
        }
        let answer = null;
        try {
          answer = await response.json();
        } catch (e) {
          answer = null;
        }
        if (response.status === 201 && answer && Number.isFinite(answer.seconds)) {
          sent = true;
          result.textContent = `Place ${answer.place} on ${url}: ${answer.score} points, ` +
            `${answer.shot_down} shot down, ${answer.seconds.toFixed(3)} s of play, ` +
            `${answer.lives} lives left (entry ${answer.id})`;
        } else if (answer && typeof answer.error === 'string') {
          sent = response.status === 409;
          result.textContent = `The score server refused the game (${response.status}): ${answer.error}` +
            (answer.id !== undefined ? ` (entry ${answer.id})` : '');
        } else {
          result.textContent = `${url} is not a score server: it answered ${response.status} without a verdict`;
        }
      } finally {
        sending = false;
        refresh();
      }
    }

    form.addEventListener('submit', function (event) {
      event.preventDefault();
      send();
    });
    // Typing a name is not flying: the game's key listener, on the window, never sees these keys.
    window.addEventListener('keydown', function (event) {
      if (section.contains(event.target)) event.stopImmediatePropagation();
    }, true);

    const before = Module.kestrionGamesChanged;
    Module.kestrionGamesChanged = function (over) {
      const done = before ? before(over) : undefined;
      refresh();
      return done;
    };
    Module.onRuntimeInitialized = (function (earlier) {
      return function () {
        if (earlier) earlier();
        running = true;
        refresh();
      };
    })(Module.onRuntimeInitialized);
    // A game that has stopped answers nothing more: its memory is gone.
    Module.onExit = (function (before) {
      return function (...args) {
        running = false;
        if (before) return before(...args);
      };
    })(Module.onExit);
    // The settings may name another server meanwhile.
    document.addEventListener('kestrion-settings-changed', refresh);
  }

  window.kestrionSubmit = { prepare };
})();
