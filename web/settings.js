// Kestrion's settings in the page: the keys of every action and every row of the game's settings
// table (inverted up and down, the volume, the score server, the display's aids), in a dialog
// under the canvas, kept in the browser (localStorage) as the text of the settings file the
// desktop game reads, which the game reads here too. Also hands the game the keys the
// browser's GLUT leaves out, and keeps the keys typed into the dialog away from the game.
'use strict';
(function () {
  const storageKey = 'kestrion.settings';
  const settingsFolder = '/home/web_user/.config/kestrion'; // $HOME/.config/kestrion in the game
  const settingsFile = settingsFolder + '/settings.toml';

  function keptText() {
    try {
      return window.localStorage.getItem(storageKey);
    } catch (e) {
      return null; // storage switched off: the defaults, every visit
    }
  }
  function keepText(text) {
    try {
      if (text === null) window.localStorage.removeItem(storageKey);
      else window.localStorage.setItem(storageKey, text);
    } catch (e) {
      // Storage switched off or full: the settings hold for this visit only.
    }
  }

  // The keyCodes whose keys Emscripten's GLUT hands the game; others that type one character
  // (Firefox's '-' and ';', a '#' of another layout) the page hands on itself.
  function glutTakes(keyCode) {
    return [8, 9, 13, 16, 17, 18, 27, 32, 46, 61].includes(keyCode) ||
      (keyCode >= 33 && keyCode <= 40) || keyCode === 45 || (keyCode >= 48 && keyCode <= 57) ||
      (keyCode >= 65 && keyCode <= 90) || (keyCode >= 96 && keyCode <= 123) ||
      (keyCode >= 186 && keyCode <= 191) || (keyCode >= 219 && keyCode <= 222);
  }

  // Called by the page with the game's Module before the game's script loads.
  function prepare(Module) {
    // The kept settings go where the game reads its settings file, before the game starts.
    Module.preRun = [].concat(Module.preRun || [], function () {
      const text = keptText();
      if (text === null) return;
      Module.FS.mkdirTree(settingsFolder);
      Module.FS.writeFile(settingsFile, text);
    });

    const section = document.getElementById('settings');
    const rows = document.getElementById('settings-keys');
    const invert = document.getElementById('settings-invert');
    const volume = document.getElementById('settings-volume');
    const volumeText = document.getElementById('settings-volume-text');
    const reset = document.getElementById('settings-reset');
    const server = document.getElementById('settings-server');
    const status = document.getElementById('settings-status');
    if (!section) return;

    let ready = false; // the game runs and answers
    let rebinding = null; // the button waiting for its new key, or null
    let boundNames = new Set(); // every key bound to an action, by its name
    // The settings table's rows as the game has them: each row's index, section, name, kind and
    // words, and the control that shows it.
    const settings = [];
    const row = (name) => settings.find((r) => r.name === name);

    function game(name, ...args) {
      return Module[name](...args);
    }
    // A game that has stopped (its model missing, or quit) answers nothing: its memory is gone.
    let stopped = false;
    Module.onExit = (function (before) {
      return function (...args) {
        stopped = true;
        ready = false;
        if (before) return before(...args);
      };
    })(Module.onExit);
    const text = (pointer) => Module.UTF8ToString(pointer);
    const description = (i) => text(game('_kestrionActionDescription', i));
    const keysOf = (i) => text(game('_kestrionActionKeys', i));
    const label = (i) => description(i) + ': ' + keysOf(i);

    // Every row and control as the game has them now.
    function refresh() {
      if (stopped) return;
      boundNames = new Set();
      rows.querySelectorAll('button').forEach(function (button) {
        const i = Number(button.dataset.action);
        const keys = keysOf(i);
        button.textContent = keys;
        button.setAttribute('aria-label', label(i));
        keys.split(', ').forEach((k) => boundNames.add(k));
      });
      settings.forEach(function (r) {
        if (!r.control) return;
        const value = settingNow(r);
        if (r.kind === 'flag') r.control.checked = value === 'true';
        else r.control.value = value;
      });
      showVolume();
    }
    const settingNow = (r) => text(game('_kestrionSetting', r.index));
    // Hands the game a setting's new value; false when the game cannot take it.
    const setSetting = (r, value) =>
      Module.ccall('kestrionSetSetting', 'number', ['number', 'string'], [r.index, value]) === 1;
    function showVolume() {
      volumeText.textContent = volume.value + ' %';
      volume.setAttribute('aria-valuetext', volume.value + ' %');
    }
    function save() {
      keepText(text(game('_kestrionSettingsText')));
    }
    function say(words) {
      status.textContent = words;
    }

    function stopRebinding() {
      if (!rebinding) return;
      rebinding = null;
      game('_kestrionCancelRebind');
      refresh();
    }

    // The game tells which key the action got; none when Escape gave up.
    Module.kestrionKeyBound = function (index, key) {
      const button = rebinding;
      rebinding = null;
      refresh();
      if (key) {
        save();
        say(label(index));
      } else {
        say(description(index) + ' keeps ' + keysOf(index));
      }
      if (button) button.focus();
    };

    function build() {
      if (stopped) return;
      const count = game('_kestrionActionCount');
      for (let i = 0; i < count; ++i) {
        const row = document.createElement('tr');
        const what = document.createElement('th');
        what.scope = 'row';
        what.textContent = description(i);
        const cell = document.createElement('td');
        const button = document.createElement('button');
        button.type = 'button';
        button.dataset.action = String(i);
        button.setAttribute('aria-describedby', 'settings-how');
        button.addEventListener('click', function () {
          if (rebinding === button) return;
          stopRebinding();
          rebinding = button;
          game('_kestrionRebind', i);
          button.textContent = 'press a key…';
          button.setAttribute('aria-label', description(i) + ': press the new key, or Escape');
          say('Press the new key for ' + description(i) + ', or Escape to keep ' + keysOf(i));
        });
        button.addEventListener('blur', function () {
          if (rebinding === button) stopRebinding();
        });
        cell.appendChild(button);
        row.append(what, cell);
        rows.appendChild(row);
      }
      // Every setting of the game's table: those the page lays out itself, and each other
      // true-or-false one as a checkbox in a group of its section, before the button back to the
      // defaults.
      const ownControls = { invert_up_down: invert, volume: volume, server: server };
      const legends = { display: 'The display shows' };
      const groups = {};
      for (let i = 0; i < game('_kestrionSettingCount'); ++i) {
        const r = {
          index: i,
          section: text(game('_kestrionSettingSection', i)),
          name: text(game('_kestrionSettingName', i)),
          kind: text(game('_kestrionSettingKind', i)),
          words: text(game('_kestrionSettingWords', i)),
        };
        r.control = ownControls[r.name] || null;
        settings.push(r);
        if (r.control || r.kind !== 'flag') continue;
        if (!groups[r.section]) {
          const group = document.createElement('fieldset');
          group.id = 'settings-' + r.section;
          const legend = document.createElement('legend');
          legend.textContent = legends[r.section] || r.section;
          group.appendChild(legend);
          section.insertBefore(group, reset.closest('p') || reset);
          groups[r.section] = group;
        }
        const line = document.createElement('p');
        const box = document.createElement('input');
        box.type = 'checkbox';
        box.id = 'settings-' + r.section + '-' + r.name;
        box.dataset.setting = r.name;
        const boxLabel = document.createElement('label');
        boxLabel.htmlFor = box.id;
        const words = r.words || r.name;
        boxLabel.textContent = words.charAt(0).toUpperCase() + words.slice(1);
        box.addEventListener('change', function () {
          setSetting(r, box.checked ? 'true' : 'false');
          save();
          say((box.checked ? 'Shown: ' : 'Hidden: ') + words);
        });
        line.append(box, ' ', boxLabel);
        groups[r.section].appendChild(line);
        r.control = box;
      }
      invert.addEventListener('change', function () {
        setSetting(row('invert_up_down'), invert.checked ? 'true' : 'false');
        save();
      });
      volume.addEventListener('input', function () {
        setSetting(row('volume'), volume.value);
        showVolume();
        save();
      });
      if (server) server.addEventListener('change', function () {
        const url = server.value.trim();
        if (!setSetting(row('server'), url)) {
          say('A score server\'s address begins http:// or https://; the page keeps ' +
            (settingNow(row('server')) || 'none'));
        } else {
          save();
          say(url ? 'Ended games can be sent to ' + url : 'No score server: games are sent nowhere');
        }
        refresh();
        document.dispatchEvent(new Event('kestrion-settings-changed'));
      });
      reset.addEventListener('click', function () {
        stopRebinding();
        game('_kestrionResetSettings');
        refresh();
        keepText(null);
        say('The default settings');
        document.dispatchEvent(new Event('kestrion-settings-changed'));
      });
      // Working the settings pauses the game; a click on the game or its pause key goes on. The
      // volume keys may have moved the volume meanwhile.
      section.addEventListener('focusin', function (event) {
        if (typeof Module._kestrionPause === 'function') Module._kestrionPause();
        if (!section.contains(event.relatedTarget) && !rebinding) refresh();
      });
      refresh();
      section.hidden = false;
      ready = true;
    }

    // Before the game's own key listener (GLUT's, on the window, made when the game starts).
    window.addEventListener('keydown', function (event) {
      if (!ready) return;
      if (!rebinding && section.contains(event.target)) {
        // Tab, Space, Enter and the arrows work the dialog; the game does not see them.
        event.stopImmediatePropagation();
        return;
      }
      // Tab leaves the game for the rest of the page, unless the player has bound it.
      if (!rebinding && event.key === 'Tab' && !boundNames.has('Tab')) {
        event.stopImmediatePropagation();
        return;
      }
      const typed = event.key && event.key.length === 1 ? event.key.charCodeAt(0) : 0;
      if (glutTakes(event.keyCode) || event.ctrlKey || event.altKey || event.metaKey ||
          typed <= 32 || typed >= 127)
        return;
      event.preventDefault();
      game('_kestrionKeyboard', typed);
    }, true);

    // After the game's main has read its settings file: its first frame is due.
    Module.onRuntimeInitialized = (function (before) {
      return function () {
        if (before) before();
        setTimeout(build, 0);
      };
    })(Module.onRuntimeInitialized);
  }

  window.kestrionSettings = { prepare };
})();
