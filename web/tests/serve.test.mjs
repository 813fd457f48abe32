// The static server of the web bundle: its types, its gzip copies and 304s, its refusals of paths outside
// the folder, no listings, and its command line.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, mkdirSync, utimesSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { request } from 'node:http';
import { gunzipSync, gzipSync } from 'node:zlib';
import { spawn } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { acceptsGzip, createBundleServer, resolveRequestPath } from '../serve.mjs';

const serveScript = fileURLToPath(new URL('../serve.mjs', import.meta.url));
let dir;
let root;
let server;
let port;

before(async () => {
  dir = mkdtempSync(path.join(tmpdir(), 'brixel-serve-'));
  root = path.join(dir, 'dist');
  mkdirSync(path.join(root, 'icons'), { recursive: true });
  for (const [name, body] of [
    ['index.html', '<!DOCTYPE html>'],
    ['brixel.wasm', '\0asm'],
    ['brixel.js', 'var Module;'],
    ['brixel.data', 'data'],
    ['manifest.webmanifest', '{}'],
    ['icons/icon.svg', '<svg/>'],
    ['icons/icon-192.png', 'png'],
    ['a file.txt', 'spaced'],
  ])
    writeFileSync(path.join(root, name), body);
  // The build's gzip copies: brixel.js's is current, brixel.data's older than the file (a stale one).
  writeFileSync(path.join(root, 'brixel.js.gz'), gzipSync('var Module;'));
  writeFileSync(path.join(root, 'brixel.data.gz'), gzipSync('old data'));
  utimesSync(path.join(root, 'brixel.data.gz'), new Date(2000, 0, 1), new Date(2000, 0, 1));
  // A neighbour of the served folder whose name starts like it: a prefix check alone would let it out.
  mkdirSync(path.join(dir, 'dist-secret'));
  writeFileSync(path.join(dir, 'dist-secret', 'key.txt'), 'secret');
  writeFileSync(path.join(dir, 'outside.txt'), 'secret');
  server = createBundleServer(root);
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  port = server.address().port;
});

after(() => {
  server.close();
  rmSync(dir, { recursive: true, force: true });
});

// A raw request: the path is sent exactly as written, not normalised by a URL parser.
function get(rawPath, method = 'GET', headers = {}) {
  return new Promise((resolve, reject) => {
    const req = request({ host: '127.0.0.1', port, path: rawPath, method, headers }, (res) => {
      const chunks = [];
      res.on('data', (chunk) => chunks.push(chunk));
      res.on('end', () => {
        const raw = Buffer.concat(chunks);
        const gzip = res.headers['content-encoding'] === 'gzip';
        resolve({
          status: res.statusCode,
          type: res.headers['content-type'],
          headers: res.headers,
          bytes: raw.length,
          body: (gzip ? gunzipSync(raw) : raw).toString('utf8'),
        });
      });
    });
    req.on('error', reject);
    req.end();
  });
}

test('files are served with the types a browser needs for them', async () => {
  const cases = [
    ['/', 'text/html; charset=utf-8', '<!DOCTYPE html>'],
    ['/index.html?level=3', 'text/html; charset=utf-8', '<!DOCTYPE html>'],
    ['/brixel.wasm', 'application/wasm', '\0asm'],
    ['/brixel.js', 'text/javascript; charset=utf-8', 'var Module;'],
    ['/brixel.data', 'application/octet-stream', 'data'],
    ['/manifest.webmanifest', 'application/manifest+json; charset=utf-8', '{}'],
    ['/icons/icon.svg', 'image/svg+xml', '<svg/>'],
    ['/icons/icon-192.png', 'image/png', 'png'],
    ['/a%20file.txt', 'text/plain; charset=utf-8', 'spaced'],
  ];
  for (const [p, type, body] of cases) {
    const res = await get(p);
    assert.equal(res.status, 200, p);
    assert.equal(res.type, type, p);
    assert.equal(res.body, body, p);
  }
  const head = await get('/brixel.wasm', 'HEAD');
  assert.equal(head.status, 200);
  assert.equal(head.body, '');
});

test('a browser that takes gzip gets the current gzip copy; others, and stale copies, the file', async () => {
  const cases = [
    // path, Accept-Encoding, encoding sent
    ['/brixel.js', 'gzip, deflate, br', 'gzip'],
    ['/brixel.js', 'br;q=1.0, gzip;q=0.5', 'gzip'],
    ['/brixel.js', 'gzip;q=0', undefined],
    ['/brixel.js', undefined, undefined],
    ['/brixel.data', 'gzip', undefined],
    ['/index.html', 'gzip', undefined],
  ];
  for (const [p, accept, encoding] of cases) {
    const res = await get(p, 'GET', accept ? { 'Accept-Encoding': accept } : {});
    const what = `${p} with ${accept}`;
    assert.equal(res.status, 200, what);
    assert.equal(res.headers['content-encoding'], encoding, what);
    assert.equal(res.headers.vary, 'Accept-Encoding', what);
    assert.equal(Number(res.headers['content-length']), res.bytes, what);
    assert.equal(res.body, p === '/brixel.js' ? 'var Module;' : p === '/brixel.data' ? 'data' : '<!DOCTYPE html>', what);
  }
  assert.equal(acceptsGzip('*'), true);
  assert.equal(acceptsGzip('identity'), false);
});

test('a request for a copy the browser has gets 304 without the body', async () => {
  const plain = await get('/brixel.js');
  const zipped = await get('/brixel.js', 'GET', { 'Accept-Encoding': 'gzip' });
  assert.notEqual(plain.headers.etag, zipped.headers.etag, 'the encodings share a tag');
  const cases = [
    // headers of the conditional request, status
    [{ 'If-None-Match': plain.headers.etag }, 304],
    [{ 'If-None-Match': `"other", W/${zipped.headers.etag}`, 'Accept-Encoding': 'gzip' }, 304],
    [{ 'If-None-Match': zipped.headers.etag }, 200],
    [{ 'If-None-Match': '"other"', 'If-Modified-Since': plain.headers['last-modified'] }, 200],
    [{ 'If-Modified-Since': plain.headers['last-modified'] }, 304],
    [{ 'If-Modified-Since': new Date(2000, 0, 1).toUTCString() }, 200],
    [{ 'If-Modified-Since': 'not a date' }, 200],
  ];
  for (const [headers, status] of cases) {
    const res = await get('/brixel.js', 'GET', headers);
    assert.equal(res.status, status, JSON.stringify(headers));
    assert.equal(res.body, status === 304 ? '' : 'var Module;', JSON.stringify(headers));
    assert.equal(res.headers.etag, headers['Accept-Encoding'] ? zipped.headers.etag : plain.headers.etag);
  }
});

test('nothing outside the folder is served, however the path is written', async () => {
  for (const p of [
    '/../outside.txt',
    '/icons/../../outside.txt',
    '/%2e%2e/outside.txt',
    '/%2E%2E%2Foutside.txt',
    '/icons/%2e%2e/%2e%2e/outside.txt',
    '/..%5coutside.txt',
    '/../dist-secret/key.txt',
    '/%00index.html',
    '/%E0%A4%A',
  ]) {
    const res = await get(p);
    assert.ok(res.status === 400 || res.status === 404, `${p}: ${res.status}`);
    assert.ok(!res.body.includes('secret'), p);
  }
  assert.equal(resolveRequestPath(root, '/../dist-secret/key.txt'), null);
  assert.equal(resolveRequestPath(root, '/%2e%2e%2fdist-secret/key.txt'), null);
  assert.equal(resolveRequestPath(root, '/icons/./icon.svg'), path.join(root, 'icons', 'icon.svg'));
});

test('folders are not listed and missing files are not found', async () => {
  for (const p of ['/icons', '/icons/', '/missing.js']) {
    const res = await get(p);
    assert.equal(res.status, 404, p);
    assert.ok(!res.body.includes('icon'), p);
  }
  const post = await get('/index.html', 'POST');
  assert.equal(post.status, 405);
});

// Runs serve.mjs with the arguments until it prints its first line or exits.
function runServe(args) {
  return new Promise((resolve) => {
    const child = spawn(process.execPath, [serveScript, ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    let err = '';
    child.stdout.on('data', (d) => {
      out += d;
      if (out.includes('\n')) child.kill();
    });
    child.stderr.on('data', (d) => (err += d));
    child.on('exit', (code) => resolve({ code, out, err }));
  });
}

test('the command line prints one line with the address, and refuses a bad port', async () => {
  const { out } = await runServe(['--root', root, '--host', '127.0.0.1', '--port', '0']);
  const lines = out.trim().split('\n');
  assert.equal(lines.length, 1);
  const m = /^Brixel is served at http:\/\/127\.0\.0\.1:(\d+)\/; the level studio is at http:\/\/127\.0\.0\.1:\1\/studio\.html$/.exec(
    lines[0],
  );
  assert.ok(m, lines[0]);
  assert.ok(Number(m[1]) > 0);

  for (const bad of [['--port', 'eighty'], ['--port', '70000'], ['--port'], ['--colour', 'blue']]) {
    const res = await runServe(['--root', root, ...bad]);
    assert.equal(res.code, 2, bad.join(' '));
    assert.match(res.err, /^serve\.mjs: /, bad.join(' '));
  }
});
