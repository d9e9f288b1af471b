// build/web/ served on a free port of 127.0.0.1 (only its own files, by their plain names),
// and how Debian's Chromium is started for it: headless, WebGL through SwiftShader, sound
// allowed without a gesture.
'use strict';

const http = require('node:http');
const fs = require('node:fs');
const path = require('node:path');

const root = path.resolve(__dirname, '../../../build/web');
const chromiumPath = process.env.SPINHOLE_CHROMIUM || '/usr/bin/chromium';
const launchArgs = ['--enable-unsafe-swiftshader', '--use-angle=swiftshader',
                    '--ignore-gpu-blocklist', '--autoplay-policy=no-user-gesture-required'];
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream' };

function serve() {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '');
    const file = path.join(root, name || 'index.html');
    if (path.dirname(file) !== root || !fs.existsSync(file)) {
      res.writeHead(404).end();
      return;
    }
    const body = fs.readFileSync(file);
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                         'Content-Length': body.length });
    res.end(body);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

module.exports = { serve, root, chromiumPath, launchArgs };
