// The browser benchmark's probe of the page: a virtual clock, each game frame's main-thread time,
// canvas hashes at fixed frames, and the frames in which shader programs are linked.
'use strict';

// Runs in the page before its own scripts, as an init script: Date.now (GLUT's elapsed time)
// moves on by frameStep at each animation frame and stands still between them; after each game
// frame the game's own busy time is taken, and at the frames named the canvas is read back and
// hashed.
function pageProbe({ frameStep, hashFrames, lastFrame, countCalls }) {
  // Every shader program linked, with the game frame it was linked in (0: before the first).
  const links = [];
  let inFrame = false;
  const link = WebGLRenderingContext.prototype.linkProgram;
  WebGLRenderingContext.prototype.linkProgram = function linkProgram(program) {
    links.push(inFrame ? window.Module._kestrionFrames() + 1 : 0);
    return link.call(this, program);
  };
  // Calls from WebAssembly into JavaScript and WebGL calls made in each game frame, when asked
  // for: the wrappers that count them cost time, so a counting run is not a timed one.
  const calls = { wasm: [], webgl: [] };
  if (countCalls) {
    const count = (kind) => {
      const frame = inFrame ? window.Module._kestrionFrames() + 1 : 0;
      calls[kind][frame] = (calls[kind][frame] || 0) + 1;
    };
    for (const name of Object.getOwnPropertyNames(WebGLRenderingContext.prototype)) {
      const d = Object.getOwnPropertyDescriptor(WebGLRenderingContext.prototype, name);
      if (typeof d.value !== 'function' || name === 'constructor') continue;
      const f = d.value;
      WebGLRenderingContext.prototype[name] = function counted(...args) {
        count('webgl');
        return f.apply(this, args);
      };
    }
    const wrapImports = (imports) => {
      for (const space of Object.values(imports || {})) {
        for (const [name, f] of Object.entries(space)) {
          if (typeof f !== 'function') continue;
          space[name] = function counted(...args) {
            count('wasm');
            return f.apply(this, args);
          };
        }
      }
    };
    const instantiate = WebAssembly.instantiate;
    const instantiateStreaming = WebAssembly.instantiateStreaming;
    WebAssembly.instantiate = function (source, imports) {
      wrapImports(imports);
      return instantiate.call(this, source, imports);
    };
    WebAssembly.instantiateStreaming = function (source, imports) {
      wrapImports(imports);
      return instantiateStreaming.call(this, source, imports);
    };
  }
  let now = Date.now();
  Date.now = () => now;
  let lastTimestamp = -1;
  let seenFrames = 0;
  let seenBusy = 0;
  const probe = window.kestrionProbe = {
    busy: [], hashes: {}, pending: [], links, calls, destroyedFrame: 0, done: false,
  };
  const request = window.requestAnimationFrame.bind(window);
  const hex = (buffer) => Array.from(new Uint8Array(buffer).slice(0, 8),
    (b) => b.toString(16).padStart(2, '0')).join('');
  function afterCallback() {
    const m = window.Module;
    if (!m || typeof m._kestrionFrames !== 'function' || !m.calledRun) return;
    const frames = m._kestrionFrames();
    if (frames === seenFrames) return;
    const busy = m._kestrionBusyMilliseconds();
    probe.busy[frames] = busy - seenBusy;
    seenFrames = frames;
    seenBusy = busy;
    if (hashFrames.includes(frames)) {
      const canvas = document.getElementById('canvas');
      const gl = canvas.getContext('webgl');
      const pixels = new Uint8Array(gl.drawingBufferWidth * gl.drawingBufferHeight * 4);
      gl.readPixels(0, 0, gl.drawingBufferWidth, gl.drawingBufferHeight, gl.RGBA,
        gl.UNSIGNED_BYTE, pixels);
      probe.pending.push(crypto.subtle.digest('SHA-256', pixels).then((d) => {
        probe.hashes[frames] = hex(d);
      }));
    }
    if (frames >= lastFrame) probe.done = true;
  }
  window.requestAnimationFrame = (callback) => request((timestamp) => {
    if (timestamp !== lastTimestamp) {
      lastTimestamp = timestamp;
      now += frameStep;
    }
    const m = window.Module;
    inFrame = !!(m && m.calledRun && typeof m._kestrionFrames === 'function');
    try {
      callback(timestamp);
    } finally {
      inFrame = false;
      afterCallback();
    }
  });
  // The game says so on standard error when an enemy ship is destroyed: its first explosion.
  const info = console.info.bind(console);
  console.info = (...args) => {
    if (!probe.destroyedFrame && /Ship is destroyed/.test(String(args[0])) && window.Module &&
        typeof window.Module._kestrionFrames === 'function')
      probe.destroyedFrame = window.Module._kestrionFrames() + 1;
    info(...args);
  };
}

module.exports = { pageProbe };
