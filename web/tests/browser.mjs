// What the page tests and the budget script share: the bundle served from a local port, one headless
// Debian Chromium driven by playwright-core, and every console error and page error of its pages.
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before } from 'node:test';
import { chromium } from 'playwright-core';
import { createBundleServer } from '../serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repoRoot = path.resolve(here, '..', '..');
export const distDir = path.resolve(process.env.BRIXEL_WEB_DIST || path.join(repoRoot, 'build', 'web', 'dist'));

export const kLaunchArgs = [
  '--headless',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

// BRIXEL_CHROMIUM, else the first chromium on PATH, else Debian's.
export function chromiumPath() {
  if (process.env.BRIXEL_CHROMIUM) return process.env.BRIXEL_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const file = path.join(dir, name);
      if (dir && existsSync(file)) return file;
    }
  }
  return '/usr/bin/chromium';
}

export async function serveBundle(dir = distDir) {
  if (!existsSync(path.join(dir, 'index.html')) || !existsSync(path.join(dir, 'brixel.wasm'))) {
    throw new Error(`no web bundle in ${dir}: build it first (cmake --preset web && cmake --build --preset web)`);
  }
  const server = createBundleServer(dir);
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  return { server, url: `http://localhost:${server.address().port}/` };
}

export async function launchBrowser() {
  return chromium.launch({ executablePath: chromiumPath(), headless: true, args: kLaunchArgs });
}

// Console errors and uncaught page errors of every page opened in the context, with the page's address.
export function collectErrors(context, errors = []) {
  const watch = (page) => {
    page.on('console', (msg) => {
      if (msg.type() === 'error') errors.push(`${page.url()}: console: ${msg.text()}`);
    });
    page.on('pageerror', (e) => errors.push(`${page.url()}: page error: ${e.message}`));
  };
  context.on('page', watch);
  for (const page of context.pages()) watch(page);
  return errors;
}

// One served bundle and one browser for the tests of a file, started and closed by its before and after hooks.
// Contexts come from newContext (with the viewport given unless its options say otherwise), so that every
// console error and page error of their pages lands in errors; url is the bundle's address once started.
export function browserSession(viewport) {
  const session = { url: null, errors: [] };
  const contexts = [];
  let browser;
  let server;
  before(async () => {
    ({ server, url: session.url } = await serveBundle());
    browser = await launchBrowser();
  });
  after(async () => {
    for (const context of contexts) await context.close().catch(() => {});
    if (browser) await browser.close();
    if (server) server.close();
  });
  // With watchErrors false, the context's errors are its test's own business and are not collected.
  session.newContext = async ({ watchErrors = true, ...options } = {}) => {
    const context = await browser.newContext({ viewport, ...options });
    contexts.push(context);
    if (watchErrors) collectErrors(context, session.errors);
    return context;
  };
  return session;
}

// Opens the page and waits until the game has presented its home screen.
export async function openGame(page, url, timeout = 20000) {
  await page.goto(url);
  await page.waitForFunction(() => window.brixel && window.brixel.homeFrameTime !== null, null, { timeout });
}
