// A static file server for the browser build, on 127.0.0.1 at a free port, for the tests only.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// Serves the files of root, and those of each folder of mounts under its own prefix ('/golden/');
// anything outside them, or missing, is a 404. A page asked for with ?prelude=ID gets the script
// registered under that ID at the top of its head, so that it runs before any of the page's own:
// the one way to prepare a page that every engine's driver shares (WebKit's WebDriver has no init
// scripts).
function startServer(root, mounts = {}) {
  const preludes = new Map();
  const sockets = new Set();
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://localhost');
    let name = decodeURIComponent(url.pathname);
    let base = path.resolve(root);
    for (const [prefix, folder] of Object.entries(mounts)) {
      if (name.startsWith(prefix)) {
        base = path.resolve(folder);
        name = '/' + name.slice(prefix.length);
      }
    }
    const file = path.resolve(base, '.' + (name === '/' ? '/kestrion.html' : name));
    if (!file.startsWith(base + path.sep)) {
      response.writeHead(404).end();
      return;
    }
    fs.readFile(file, (error, body) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      const type = types[path.extname(file)] || 'application/octet-stream';
      const prelude = preludes.get(url.searchParams.get('prelude'));
      if (prelude !== undefined && type.startsWith('text/html'))
        body = body.toString('utf8').replace(/<head>/i, `<head>\n<script>${prelude}</script>`);
      response.writeHead(200, { 'Content-Type': type, 'Cache-Control': 'no-store' }).end(body);
    });
  });
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}/`,
        // The source of a script for pages asked for with ?prelude=ID; returns the ID.
        addPrelude(source) {
          const id = String(preludes.size + 1);
          preludes.set(id, source);
          return id;
        },
        // Stops serving at once, open connections and all, as a network that goes away does.
        close() {
          server.close();
          for (const socket of sockets) socket.destroy();
        },
      });
    });
  });
}

module.exports = { startServer };
