// Starts Debian's chromium headless through playwright-core (no browser
// download) and serves the page on 127.0.0.1.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { chromium } = require('playwright-core');
const { serve } = require('../../scripts/serve-site.js');

const kChromium = process.env.OXLIN_CHROMIUM || '/usr/bin/chromium';

async function openBrowser() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'oxlin-chromium-'));
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required'];
  if (typeof process.getuid === 'function' && process.getuid() === 0) args.push('--no-sandbox');
  // A fresh profile each time (playwright passes it as --user-data-dir, and
  // --headless itself).
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: kChromium, headless: true, args,
    viewport: { width: 960, height: 760 },
  });
  return {
    context,
    async newPage() {
      return context.newPage();
    },
    async close() {
      await context.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

module.exports = { openBrowser, serve, kChromium };
