// The page's replays: `kestrion.html?replay=URL` (and `&speed=N`) plays a recorded game, a replay
// file dropped on the page plays too, `?stored=kept/NAME` plays one of the player's games kept in
// this browser (scores.js links them), and the player's own last game can be downloaded. Loaded by
// the page before the game; the page calls kestrionReplays.prepare(Module, show) and starts the
// game when it resolves.
'use strict';
(function () {
  const replayPath = '/replay.kreplay';
  const droppedKey = 'kestrion-dropped-replay';
  // Where the game records (its HOME in the browser's file system) and how its last line reads.
  const stateFolder = '/home/web_user/.local/state/kestrion';
  const recordFolder = stateFolder + '/replays';
  // A file the game keeps there: a replay of the last games or of the score table.
  const storedReplay = /^(replays|kept)\/[^/]+\.kreplay$/;
  const summaryLine =
    /^(\d+) frames, (\d+\.\d{3}) s of play, state ([0-9a-f]{16}); score (\d+), (\d+) shot down, (\d+) lives left, (\d+\.\d{3}) s(?:, (won|lost))?$/;

  let result = { done: false, frames: 0, state: '', line: '' };
  // For tests and tools: whether the replay has ended, and where it ended.
  window.kestrionReplay = function () {
    return Object.assign({}, result);
  };

  function fromBase64(text) {
    const raw = atob(text);
    const bytes = new Uint8Array(raw.length);
    for (let i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
    return bytes;
  }

  function toBase64(bytes) {
    let raw = '';
    const step = 0x8000;
    for (let i = 0; i < bytes.length; i += step)
      raw += String.fromCharCode.apply(null, bytes.subarray(i, i + step));
    return btoa(raw);
  }

  // The replay asked for by the address, as bytes; null when none was.
  async function requested(params) {
    if (params.has('dropped')) {
      const kept = sessionStorage.getItem(droppedKey);
      if (kept === null) throw new Error('the dropped replay is no longer kept by this tab');
      return fromBase64(kept);
    }
    const url = params.get('replay');
    if (!url) return null;
    const response = await fetch(url);
    if (!response.ok) throw new Error(url + ': ' + response.status + ' ' + response.statusText);
    return new Uint8Array(await response.arrayBuffer());
  }

  // The newest of the games this tab has recorded, or null.
  function lastGame(Module) {
    const FS = Module.FS;
    if (!FS) return null;
    let names;
    try {
      names = FS.readdir(recordFolder).filter((n) => n.endsWith('.kreplay')).sort();
    } catch (e) {
      return null;
    }
    if (names.length === 0) return null;
    const name = names[names.length - 1];
    return { name: name, bytes: FS.readFile(recordFolder + '/' + name) };
  }

  function offerDownload(Module, button) {
    button.addEventListener('click', function () {
      const game = lastGame(Module);
      if (game === null) return;
      const link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([game.bytes], { type: 'application/octet-stream' }));
      link.download = 'kestrion-' + game.name;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function () { URL.revokeObjectURL(link.href); }, 1000);
    });
  }

  // A file dropped on the page is kept for this tab and played by loading the page again.
  function acceptDrops(show) {
    const largest = 4 * 1024 * 1024; // bytes a tab's session storage keeps, with room to spare
    window.addEventListener('dragover', function (e) { e.preventDefault(); });
    window.addEventListener('drop', async function (e) {
      e.preventDefault();
      const file = e.dataTransfer && e.dataTransfer.files[0];
      if (!file) return;
      if (file.size > largest) {
        show('That replay is too large to drop here; open it with ?replay=ADDRESS instead.');
        return;
      }
      try {
        sessionStorage.setItem(droppedKey, toBase64(new Uint8Array(await file.arrayBuffer())));
      } catch (error) {
        show('That replay could not be kept: ' + error.message);
        return;
      }
      location.search = '?dropped=1';
    });
  }

  window.kestrionReplays = {
    // Resolves once the game may start: with a replay requested, it is in the game's file system
    // and the game is told to play it.
    prepare: async function (Module, show) {
      const print = Module.print;
      Module.print = function (line) {
        const m = summaryLine.exec(line);
        if (m) {
          result = {
            done: true, line: line, frames: Number(m[1]), state: m[3], score: Number(m[4]),
            shotDown: Number(m[5]), lives: Number(m[6]), seconds: m[7], end: m[8] || ''
          };
        }
        if (print) print(line);
      };
      const params = new URLSearchParams(location.search);
      acceptDrops(show);
      const button = document.getElementById('download-replay');
      if (button) offerDownload(Module, button);
      const speed = params.get('speed');
      const speedArguments = speed !== null ? ['--speed', speed] : [];
      // A kept game is in the state folder, which scores.js fills before the game starts.
      const stored = params.get('stored');
      if (stored !== null) {
        if (!storedReplay.test(stored)) {
          show('The replay could not be loaded: "' + stored + '" names no game kept in this browser.');
          return;
        }
        Module.arguments = ['--replay', stateFolder + '/' + stored].concat(speedArguments);
        return;
      }
      let bytes;
      try {
        bytes = await requested(params);
      } catch (error) {
        show('The replay could not be loaded: ' + error.message);
        return;
      }
      if (bytes === null) return;
      Module.arguments = ['--replay', replayPath].concat(speedArguments);
      Module.preRun = [].concat(Module.preRun || [], function () {
        Module.FS.writeFile(replayPath, bytes);
      });
    },
  };
})();
