// Kestrion's touch controls and gamepads in the page: both press the game's actions through its
// kestrionPressAction export, past the player's key bindings, and a held control repeats as a
// held key does.
'use strict';
(function () {
  // X's default keyboard auto-repeat, the same rule the desktop game gives its pads.
  const repeatDelay = 660; // ms from the first press to the first repeat
  const repeatInterval = 40; // ms between repeats, 25 a second
  const stickDeadZone = 0.25; // of a stick's travel: a stick at rest drifts off centre
  const triggerThreshold = 0.3; // of a trigger's travel, so a light touch does not thrust

  // The controls, with the action each presses (by its name in the settings file) and what holds
  // it on a pad of the standard layout (buttons: 0 A, 2 X, 3 Y, 6 left trigger, 7 right trigger,
  // 9 Start, 12 to 15 the d-pad; axes: 0 and 1 the left stick, up and left negative). name is the
  // button's accessible name. Up on the stick and ▲ press the up arrow's action, 'down'; the
  // settings' inverted up and down turn them round with the arrows.
  const controls = [
    // The arrows thrust as the keyboard's do: the up arrow down, the down arrow up.
    { name: 'thrust down', label: '▲', action: 'down', steer: true, button: 12, axis: 1, side: -1 },
    { name: 'thrust left', label: '◀', action: 'left', steer: true, button: 14, axis: 0, side: -1 },
    { name: 'thrust right', label: '▶', action: 'right', steer: true, button: 15, axis: 0, side: 1 },
    { name: 'thrust up', label: '▼', action: 'up', steer: true, button: 13, axis: 1, side: 1 },
    { name: 'forwards', label: 'fwd', action: 'forwards', trigger: 7 },
    { name: 'reverse', label: 'rev', action: 'reverse', button: 3 },
    { name: 'pause', label: '❚❚', action: 'pause', button: 9 },
    { name: 'fire', label: 'fire', action: 'fire', button: 0 },
    { name: 'backwards', label: 'back', action: 'backwards', trigger: 6 },
    { name: 'continue', label: 'go', action: 'continue', button: 2 },
  ];

  // A fresh repeat state for one control.
  function repeater() {
    return { holding: false, due: 0 };
  }

  // Whether a press is due at now (ms, never running backwards) for a control that is, or is
  // not, held at that moment: one at once, then after the delay a steady run.
  function repeatPress(state, held, now) {
    if (!held) {
      state.holding = false;
      return false;
    }
    if (!state.holding) {
      state.holding = true;
      state.due = now + repeatDelay;
      return true;
    }
    if (now < state.due) return false;
    // After a stall (a hidden tab, a slow frame) the run goes on from now, without a burst.
    state.due += repeatInterval;
    if (state.due <= now) state.due = now + repeatInterval;
    return true;
  }

  // Whether any of the pads holds the control. Only pads the browser maps to the standard layout
  // count: on others the buttons' numbers mean something else.
  function padHolds(control, pads) {
    return pads.some(function (pad) {
      if (!pad || !pad.connected || pad.mapping !== 'standard') return false;
      const button = control.button !== undefined && pad.buttons[control.button];
      if (button && button.pressed) return true;
      const trigger = control.trigger !== undefined && pad.buttons[control.trigger];
      if (trigger && trigger.value > triggerThreshold) return true;
      const axis = control.axis !== undefined ? pad.axes[control.axis] : undefined;
      return typeof axis === 'number' && control.side * axis > stickDeadZone;
    });
  }

  if (typeof module === 'object' && module.exports) {
    module.exports = { controls, repeater, repeatPress, padHolds, repeatDelay, repeatInterval };
    return;
  }

  const overlay = document.getElementById('overlay');
  const stage = document.getElementById('stage');
  const root = document.documentElement;

  // The game's index of each action, asked of the game once it runs.
  let actionIndex = null;
  function indexOf(game, action) {
    if (!actionIndex) {
      actionIndex = {};
      for (let i = 0; i < game._kestrionActionCount(); ++i)
        actionIndex[game.UTF8ToString(game._kestrionActionName(i))] = i;
    }
    return actionIndex[action];
  }

  // The game takes presses while it runs: the page hides its overlay then, and shows it again when
  // the game has stopped.
  function press(control) {
    const game = window.Module;
    if (!game || typeof game._kestrionPressAction !== 'function' || (overlay && !overlay.hidden))
      return;
    const index = indexOf(game, control.action);
    if (index !== undefined) game._kestrionPressAction(index);
  }

  function readPads() {
    try {
      return navigator.getGamepads ? Array.from(navigator.getGamepads() || []) : [];
    } catch (e) {
      return []; // a page embedded without the gamepad permission
    }
  }

  function step(control, now) {
    const held = control.pointers.size > 0 || control.padHeld;
    if (repeatPress(control.repeat, held, now)) press(control);
  }

  controls.forEach(function (control) {
    control.repeat = repeater();
    control.pointers = new Set();
    control.padHeld = false;
  });

  // The pads have no events for their buttons: they are read once an animation frame, as the
  // game runs its frames.
  (function tick() {
    const pads = readPads();
    const now = performance.now();
    controls.forEach(function (control) {
      control.padHeld = padHolds(control, pads);
      step(control, now);
    });
    requestAnimationFrame(tick);
  })();

  // Touch screens get the controls; a screen found to be one only by its first touch gets them
  // then.
  function showTouchControls() {
    root.classList.add('kestrion-touch');
  }
  if (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) showTouchControls();
  window.addEventListener('pointerdown', function (event) {
    if (event.pointerType === 'touch') showTouchControls();
  }, true);

  const panel = document.createElement('div');
  panel.id = 'touch-controls';
  panel.setAttribute('role', 'group');
  panel.setAttribute('aria-label', 'touch controls');
  const steer = document.createElement('div');
  steer.className = 'steer';
  const actions = document.createElement('div');
  actions.className = 'actions';
  panel.append(steer, actions);

  controls.forEach(function (control) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = control.label;
    button.setAttribute('aria-label', control.name);
    button.className = 'control-' + control.name.replace(' ', '-');
    (control.steer ? steer : actions).appendChild(button);

    // Each finger is captured by the button it went down on, so several are held at once and
    // a finger sliding off still holds its control until it lifts.
    button.addEventListener('pointerdown', function (event) {
      event.preventDefault();
      try {
        button.setPointerCapture(event.pointerId);
      } catch (e) {
        // A pointer the browser does not track (a synthetic event) is held all the same.
      }
      control.pointers.add(event.pointerId);
      button.classList.add('held');
      step(control, performance.now());
    });
    function release(event) {
      control.pointers.delete(event.pointerId);
      if (control.pointers.size === 0) button.classList.remove('held');
      step(control, performance.now());
    }
    ['pointerup', 'pointercancel', 'lostpointercapture'].forEach(function (kind) {
      button.addEventListener(kind, release);
    });
    // A button worked by the keyboard or a screen reader, with no pointer: one press.
    button.addEventListener('click', function (event) {
      if (event.detail === 0) press(control);
    });
  });
  panel.addEventListener('contextmenu', function (event) { event.preventDefault(); });
  if (stage) stage.insertAdjacentElement('afterend', panel);
})();
