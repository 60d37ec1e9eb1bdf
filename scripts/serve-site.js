#!/usr/bin/env node
// Serves a directory (the browser page, build/web/site) on 127.0.0.1 and
// prints its address. Only files inside the directory are served.
//
//   node scripts/serve-site.js build/web/site [PORT]   (PORT 0: any free port)
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm', '.png': 'image/png', '.json': 'application/json',
};

// Starts serving `root`; resolves to the server once it listens.
function serve(root, port = 0) {
  const base = fs.realpathSync(root);
  const server = http.createServer((request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    if (name.endsWith('/')) name += 'index.html';
    const file = path.resolve(base, '.' + name);
    fs.realpath(file, (error, real) => {
      if (error || (real !== base && !real.startsWith(base + path.sep))) {
        response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
        return;
      }
      fs.readFile(real, (readError, data) => {
        if (readError) {
          response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
          return;
        }
        response.writeHead(200, {
          'Content-Type': types[path.extname(real)] || 'application/octet-stream',
          'Cache-Control': 'no-cache',
        });
        response.end(request.method === 'HEAD' ? undefined : data);
      });
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

module.exports = { serve };

if (require.main === module) {
  const root = process.argv[2] || 'build/web/site';
  const port = Number(process.argv[3] || 8080);
  serve(root, port).then((server) => {
    console.log(`oxlin: the show is at http://127.0.0.1:${server.address().port}/ (Ctrl+C stops)`);
  }, (error) => {
    console.error(`oxlin: cannot serve ${root}: ${error.message}`);
    process.exit(1);
  });
}
