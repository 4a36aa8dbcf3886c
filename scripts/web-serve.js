#!/usr/bin/env node
// Serves the browser build on this machine only: node scripts/web-serve.js DIR [PORT].
// PORT 0 takes any free port. Prints one line saying where (tests read the address from it).
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const root = fs.realpathSync(path.resolve(process.argv[2] || 'build-web'));
const port = Number(process.argv[3] || process.env.PORT || 8080);
const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
};
// Files the build left no compressed copy of, gzipped once per file version.
const gzipped = new Map();

function send(res, status, text) {
  res.writeHead(status, {'Content-Type': 'text/plain; charset=utf-8'});
  res.end(text + '\n');
}

const server = http.createServer((req, res) => {
  if (req.method !== 'GET' && req.method !== 'HEAD') return send(res, 405, 'method not allowed');
  let name;
  try {
    name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
  } catch (e) {
    return send(res, 400, 'bad address');
  }
  if (name === '/') name = '/skarnwell.html';
  // Only files of the build folder itself: the address never reaches outside it, nor into a
  // hidden file or a sub-folder (the page needs neither).
  const file = path.join(root, path.normalize(name));
  if (path.dirname(file) !== root || path.basename(file).startsWith('.') || name.includes('\0')) {
    return send(res, 404, 'not found');
  }
  const type = types[path.extname(file)];
  let stat;
  try {
    stat = fs.statSync(file);
  } catch (e) {
    return send(res, 404, 'not found');
  }
  if (!type || !stat.isFile()) return send(res, 404, 'not found');
  // The build's brotli or gzip copy (FILE.br, FILE.gz, made by the build from this very file)
  // when the browser takes it; else gzip made here, once per file version, where it shrinks.
  const accepts = (token) => new RegExp(`\\b${token}\\b`).test(req.headers['accept-encoding'] || '');
  let encoding = '';
  let copy = null;
  for (const [token, ext] of [['br', '.br'], ['gzip', '.gz']]) {
    if (!accepts(token)) continue;
    try {
      if (fs.statSync(file + ext).mtimeMs < stat.mtimeMs) continue; // older than the file: stale
    } catch (e) {
      continue; // no such copy
    }
    encoding = token;
    copy = file + ext;
    break;
  }
  let gz = null;
  if (!encoding && accepts('gzip')) {
    gz = gzipped.get(file);
    if (!gz || gz.mtimeMs !== stat.mtimeMs || gz.size !== stat.size) {
      gz = {mtimeMs: stat.mtimeMs, size: stat.size, body: zlib.gzipSync(fs.readFileSync(file), {level: 9})};
      gzipped.set(file, gz);
    }
    if (gz.body.length < stat.size) encoding = 'gzip';
    else gz = null;
  }
  // Each encoding is its own version of the file to a cache.
  const etag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}${encoding ? '-' + encoding : ''}"`;
  const headers = {'Content-Type': type, 'Cache-Control': 'no-cache', 'ETag': etag, 'Vary': 'Accept-Encoding'};
  if (req.headers['if-none-match'] === etag) {
    res.writeHead(304, headers);
    return res.end();
  }
  if (encoding) headers['Content-Encoding'] = encoding;
  const body = copy ? fs.readFileSync(copy) : gz ? gz.body : fs.readFileSync(file);
  headers['Content-Length'] = body.length;
  res.writeHead(200, headers);
  res.end(req.method === 'HEAD' ? undefined : body);
});

server.on('error', (e) => {
  console.error(`web-serve: cannot listen on port ${port}: ${e.message}`);
  process.exit(1);
});
server.listen(port, '127.0.0.1', () => {
  const where = `http://127.0.0.1:${server.address().port}/`;
  console.log(`web: Skarnwell is at ${where} (Ctrl-C stops the server)`);
});
