#!/usr/bin/env node
// Serves one folder (the web bundle, build/web/dist) over HTTP for playing and testing in a browser.
// Usage: node web/serve.mjs [--root DIR] [--port N] [--host ADDRESS]
// Files only: no folder listings, nothing outside the folder. A file's gzip copy beside it (FILE.gz, as the
// build writes them) is sent to browsers that take gzip, and a request whose copy is current gets 304.
// Prints one line with the address once it listens; --port 0 picks a free port.
import { createServer } from 'node:http';
import { createReadStream } from 'node:fs';
import { stat } from 'node:fs/promises';
import { networkInterfaces } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const MIME_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json; charset=utf-8',
  '.webmanifest': 'application/manifest+json; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
  '.css': 'text/css; charset=utf-8',
  '.txt': 'text/plain; charset=utf-8',
};

// The file under root that a request's path names, or null when it names none: a path that does not
// decode, holds a NUL or a backslash, or has a ".." segment is refused before the file system is asked.
export function resolveRequestPath(root, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  if (!decoded.startsWith('/') || decoded.includes('\0') || decoded.includes('\\')) return null;
  const segments = decoded.split('/');
  if (segments.some((s) => s === '..')) return null;
  const relative = segments.filter((s) => s !== '' && s !== '.').join('/');
  const file = path.resolve(root, relative === '' ? 'index.html' : relative);
  const base = path.resolve(root);
  if (file !== base && !file.startsWith(base + path.sep)) return null;
  return file;
}

function send(res, status, text) {
  res.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', 'Content-Length': Buffer.byteLength(text) });
  res.end(text);
}

export function createBundleServer(root) {
  return createServer(async (req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.setHeader('Allow', 'GET, HEAD');
      send(res, 405, 'Method not allowed\n');
      return;
    }
    const urlPath = (req.url || '/').split('?')[0].split('#')[0];
    const file = resolveRequestPath(root, urlPath);
    if (!file) {
      send(res, 400, 'Bad request\n');
      return;
    }
    let info;
    try {
      info = await stat(file);
    } catch {
      info = null;
    }
    if (!info || !info.isFile()) {
      send(res, 404, 'Not found\n');
      return;
    }
    const type = MIME_TYPES[path.extname(file).toLowerCase()] || 'application/octet-stream';
    // The file's gzip copy from the build (FILE.gz), for a browser that takes gzip.
    const copy = acceptsGzip(req.headers['accept-encoding']) ? await gzipCopy(file, info) : null;
    const sent = copy || info;
    // One tag per file and encoding, so a cache never takes one for the other.
    const tag = `"${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}${copy ? '-gz' : ''}"`;
    const headers = {
      'Content-Type': type,
      // The service worker keeps the bundle offline; the HTTP cache only has to check for a new build.
      'Cache-Control': 'no-cache',
      ETag: tag,
      'Last-Modified': info.mtime.toUTCString(),
      Vary: 'Accept-Encoding',
      'X-Content-Type-Options': 'nosniff',
    };
    for (const [name, value] of Object.entries(headers)) res.setHeader(name, value);
    if (notModified(req.headers, tag, info.mtime)) {
      res.writeHead(304);
      res.end();
      return;
    }
    if (copy) res.setHeader('Content-Encoding', 'gzip');
    res.setHeader('Content-Length', sent.size);
    res.writeHead(200);
    if (req.method === 'HEAD') {
      res.end();
      return;
    }
    const stream = createReadStream(copy ? file + '.gz' : file);
    stream.on('error', () => res.destroy());
    stream.pipe(res);
  });
}

// Whether an Accept-Encoding header takes gzip (not refused with q=0).
export function acceptsGzip(header) {
  if (!header) return false;
  return header.split(',').some((part) => {
    const [name, ...params] = part.trim().split(';');
    if (name.trim().toLowerCase() !== 'gzip' && name.trim() !== '*') return false;
    const q = params.map((p) => /^\s*q\s*=\s*([\d.]+)\s*$/.exec(p)).find(Boolean);
    return !q || Number(q[1]) > 0;
  });
}

// The stat of FILE.gz when it is as new as the file itself, else null.
async function gzipCopy(file, info) {
  try {
    const copy = await stat(file + '.gz');
    return copy.isFile() && copy.mtimeMs >= info.mtimeMs ? copy : null;
  } catch {
    return null;
  }
}

// A conditional request the cached copy still answers: its tag matches, or (without a tag) it is as new
// as the file, to the second that Last-Modified carries.
function notModified(headers, tag, mtime) {
  const match = headers['if-none-match'];
  if (match) return match.split(',').some((t) => t.trim().replace(/^W\//, '') === tag || t.trim() === '*');
  const since = Date.parse(headers['if-modified-since'] || '');
  return !Number.isNaN(since) && Math.floor(mtime.getTime() / 1000) * 1000 <= since;
}

function parseArgs(argv) {
  const options = { root: 'build/web/dist', port: 8080, host: '0.0.0.0' };
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(`${arg} needs a value`);
      return argv[++i];
    };
    if (arg === '--root') options.root = value();
    else if (arg === '--host') options.host = value();
    else if (arg === '--port') {
      const text = value();
      const port = Number(text);
      if (!/^\d+$/.test(text) || port > 65535) throw new Error(`--port ${text}: not a port number (0 to 65535)`);
      options.port = port;
    } else throw new Error(`unknown option ${arg} (options: --root DIR, --port N, --host ADDRESS)`);
  }
  return options;
}

// The address a phone on the same network reaches this machine at, when the server listens on all of them.
function lanAddress() {
  for (const list of Object.values(networkInterfaces())) {
    for (const a of list || []) if (a.family === 'IPv4' && !a.internal) return a.address;
  }
  return null;
}

function main() {
  let options;
  try {
    options = parseArgs(process.argv.slice(2));
  } catch (e) {
    console.error(`serve.mjs: ${e.message}`);
    process.exit(2);
  }
  const root = path.resolve(options.root);
  const server = createBundleServer(root);
  server.on('error', (e) => {
    console.error(`serve.mjs: cannot listen on ${options.host}:${options.port}: ${e.message}`);
    process.exit(1);
  });
  server.listen(options.port, options.host, () => {
    const port = server.address().port;
    const everywhere = options.host === '0.0.0.0' || options.host === '::';
    const local = `http://${everywhere ? 'localhost' : options.host}:${port}/`;
    const lan = everywhere ? lanAddress() : null;
    console.log(
      `Brixel is served at ${local}` + (lan ? ` (on this network: http://${lan}:${port}/)` : '') +
        `; the level studio is at ${local}studio.html`,
    );
  });
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) main();
