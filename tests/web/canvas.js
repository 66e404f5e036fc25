// Reading the game's canvas from a screenshot: pixels, white strokes and the heads-up text in the
// bitmap fonts the build made.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const { PNG } = require('pngjs');

const size = 400; // canvas pixels, both ways

// The RGBA pixels of a PNG of the canvas alone; anything but side x side is refused.
function pixelsOfPng(png, side = size) {
  const image = PNG.sync.read(Buffer.from(png));
  if (image.width !== side || image.height !== side)
    throw new Error(`the canvas screenshot is ${image.width} x ${image.height}, not ${side} x ${side}`);
  return {
    size: side,
    at(x, y) {
      const i = 4 * (y * side + x);
      return [image.data[i], image.data[i + 1], image.data[i + 2]];
    },
  };
}

// The rectangle (x, y, width, height) of a larger PNG, as a PNG.
function cropPng(png, x, y, width, height) {
  const whole = PNG.sync.read(Buffer.from(png));
  if (x < 0 || y < 0 || x + width > whole.width || y + height > whole.height)
    throw new Error(`the canvas at ${x}, ${y} lies outside the ${whole.width} x ${whole.height} screenshot`);
  const part = new PNG({ width, height });
  PNG.bitblt(whole, part, x, y, width, height, 0, 0);
  return PNG.sync.write(part);
}

const isWhite = ([r, g, b]) => r > 220 && g > 220 && b > 220;

function whiteCount(pixels, x0, y0, x1, y1) {
  let count = 0;
  for (let y = y0; y < y1; ++y)
    for (let x = x0; x < x1; ++x) if (isWhite(pixels.at(x, y))) ++count;
  return count;
}

// A font the build made (Fixed8x13, Fixed9x15, Fixed10x20, Fixed12x24), read back from the BDF it
// was made from: its cell, and each glyph's rows with the leftmost pixel in bit 15. Every glyph of
// these fonts fills its cell.
function loadFont(webDir, name = 'Fixed8x13') {
  const bdf = fs.readFileSync(path.join(webDir, 'web', name + '.bdf'), 'latin1').split('\n');
  const [width, height, , yOffset] =
    bdf.find((l) => l.startsWith('FONTBOUNDINGBOX ')).split(' ').slice(1).map(Number);
  const glyphs = new Map();
  for (let i = 0; i < bdf.length; ++i) {
    if (!bdf[i].startsWith('ENCODING ')) continue;
    const code = Number(bdf[i].split(' ')[1]);
    const start = bdf.indexOf('BITMAP', i) + 1;
    glyphs.set(code, bdf.slice(start, start + height).map((h) => parseInt(h, 16) << (16 - 4 * h.trim().length)));
  }
  return { width, height, descent: -yOffset, get: (code) => glyphs.get(code) };
}

// Whether text drawn at the heads-up raster position (x, y as fractions of the window) is on the
// canvas: every pixel of its glyphs white, and few white pixels elsewhere in its cells (stars).
function showsText(font, pixels, text, x, y) {
  const side = pixels.size;
  const left = Math.floor(x * side);
  // Image row of the glyphs' top row: the baseline's pixel row, less the descent, up the cell.
  const top = side - 1 - (Math.floor(y * side) - font.descent + font.height - 1);
  let missing = 0;
  let stray = 0;
  let cells = 0;
  [...text].forEach((c, k) => {
    const rows = font.get(c.charCodeAt(0));
    for (let r = 0; r < font.height; ++r) {
      for (let col = 0; col < font.width; ++col) {
        const on = (rows[r] & (0x8000 >> col)) !== 0;
        const white = isWhite(pixels.at(left + font.width * k + col, top + r));
        if (on && !white) ++missing;
        if (!on && white) ++stray;
        ++cells;
      }
    }
  });
  return missing <= 2 && stray < 0.1 * cells;
}

// As showsText, for text whose raster position the game computes (the display's corners): its
// baseline may round to the pixel row above or below.
function showsTextNear(font, pixels, text, x, y) {
  return [0, -1, 1].some((dy) => showsText(font, pixels, text, x, y + dy / pixels.size));
}

module.exports = { size, pixelsOfPng, cropPng, isWhite, whiteCount, loadFont, showsText, showsTextNear };
