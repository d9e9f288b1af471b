// A build folder served on a free port of 127.0.0.1: only its own files, by their plain
// names. The folder can be swapped (a new build published) and the server stopped at once
// (the network gone), for the offline and update checks.
'use strict';

const http = require('node:http');
const fs = require('node:fs');
const path = require('node:path');

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.png': 'image/png',
                '.webmanifest': 'application/manifest+json' };

function serve(root, port = 0) {
  const site = { root, requests: [] };
  const sockets = new Set();
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '');
    const file = path.join(site.root, name || 'index.html');
    site.requests.push(name || 'index.html');
    if (path.dirname(file) !== site.root || !fs.existsSync(file)) {
      res.writeHead(404).end();
      return;
    }
    const body = fs.readFileSync(file);
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                         'Content-Length': body.length, 'Cache-Control': 'no-cache' });
    res.end(body);
  });
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });
  site.stop = () => new Promise((resolve) => {
    server.close(() => resolve());
    for (const socket of sockets) socket.destroy();
  });
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => {
    site.url = `http://127.0.0.1:${server.address().port}/`;
    resolve(site);
  }));
}

module.exports = { serve };
