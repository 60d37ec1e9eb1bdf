// The browser page in headless Chromium, served on 127.0.0.1: one instant of
// each scene pixel-exact against oxlin-capture's frame of that instant; ten
// seconds in real time (sound running, in time with the wall clock, no
// underruns, at least 45 pictures a second, the PCM equal to the capture's);
// the controls and the end screen; a hidden tab pausing picture and sound.
//
//   node tests/web/page_test.js build/web/site build/dev/oxlin-capture
'use strict';
const assert = require('assert');
const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { openBrowser, serve } = require('./browser.js');
const { readPng } = require('./png.js');

const [site, capture] = process.argv.slice(2);
const kSlotsPerSecond = 50;
// One instant in each scene (seconds of show time).
const kInstants = [['oxlin', 4.0], ['horblin', 11.5], ['tamrik', 25.02], ['vase', 45.5], ['tunnel', 62.0],
  ['mask', 88.3], ['sphere', 118.0]];

let failures = 0;
async function check(name, body) {
  const started = Date.now();
  try {
    await body();
    console.log(`PASS ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  } catch (error) {
    failures++;
    console.log(`FAIL ${name}: ${error.stack || error}`);
  }
}

// A page that records its errors; `query` is appended to the address.
async function openPage(browser, base, query = '') {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  await page.goto(base + query);
  await page.waitForFunction(() => window.oxlinPage && window.oxlinPage.ready, null, { timeout: 30000 });
  return { page, errors };
}

const state = (page) => page.evaluate(() => {
  const p = window.oxlinPage;
  return { audio: p.audio, rate: p.rate, underruns: p.underruns, showNs: p.showTimeNs(), slotsShown: p.slotsShown,
    shownSlot: p.shownSlot, readyMs: p.readyMs, ended: p.ended, exitStatus: p.exitStatus, errors: p.errors.slice(), hidden: p.hidden,
    longestRunMs: p.longestRunMs(), longestStartUpMs: p.longestStartUpMs(), wallMs: performance.now() };
});

// The canvas's RGBA pixels.
const canvasPixels = (page) => page.evaluate(() => {
  const canvas = document.getElementById('screen');
  return Array.from(canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data);
});

// SHA-256 of the PCM the page sent to its worklet (the first `frames` stereo frames).
const sentPcmHash = (page, frames) => page.evaluate(async (count) => {
  const all = new Int16Array(2 * count);
  let at = 0;
  for (const block of window.oxlinPage.pcm) {
    const take = Math.min(block.length, all.length - at);
    all.set(block.subarray(0, take), at);
    at += take;
    if (at === all.length) break;
  }
  if (at < all.length) return null;
  const digest = await crypto.subtle.digest('SHA-256', all.buffer);
  return Array.from(new Uint8Array(digest)).map((b) => b.toString(16).padStart(2, '0')).join('');
}, frames);

const sentPcmFrames = (page) => page.evaluate(() => window.oxlinPage.pcm.reduce((n, block) => n + block.length / 2, 0));

// The capture's audio.wav data chunk: 16-bit stereo at its rate.
function wavSamples(file) {
  const data = fs.readFileSync(file);
  let offset = 12;
  while (offset < data.length) {
    const id = data.toString('latin1', offset, offset + 4);
    const size = data.readUInt32LE(offset + 4);
    if (id === 'data') return data.subarray(offset + 8, offset + 8 + size);
    offset += 8 + size + (size & 1);
  }
  throw new Error('no data chunk in ' + file);
}

async function main() {
  const server = await serve(site, 0);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const browser = await openBrowser();
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'oxlin-web-test-'));
  let rate = 48000;
  let realTimePcm = null;
  try {
    await check('the server gives the page\'s files and nothing outside them', async () => {
      const http = require('http');
      const get = (name) => new Promise((resolve, reject) => {
        http.get({ host: '127.0.0.1', port: server.address().port, path: name }, (response) => {
          response.resume();
          resolve([response.statusCode, response.headers['content-type']]);
        }).on('error', reject);
      });
      assert.deepStrictEqual(await get('/oxlin.wasm'), [200, 'application/wasm']);
      assert.strictEqual((await get('/'))[0], 200);
      for (const name of ['/../CMakeCache.txt', '/..%2fCMakeCache.txt', '/%2e%2e/%2e%2e/run', '/missing.js']) {
        assert.strictEqual((await get(name))[0], 404, name);
      }
    });

    await check('the page: overlay, focus, full screen, stop, end screen, play again, Escape', async () => {
      const { page, errors } = await openPage(browser, base);
      assert.ok(await page.isVisible('#start'), 'the start overlay is shown before the click');
      assert.ok(await page.isHidden('#loading'), 'the loading indicator is gone once ready');
      assert.strictEqual(await page.evaluate(() => window.oxlinPage.started), false, 'nothing runs before the click');
      await page.click('#start');
      await page.waitForFunction(() => window.oxlinPage.showTimeNs() > 4e9);
      assert.strictEqual(await page.evaluate(() => document.activeElement.id), 'screen', 'the canvas has the focus');
      assert.ok(await page.isHidden('#start'));
      const shot = await page.locator('#screen').screenshot();
      fs.writeFileSync(path.join(work, 'shot.png'), shot);
      const { pixels } = readPng(path.join(work, 'shot.png'));
      let lit = 0;
      for (let i = 0; i < pixels.length; i += 4) if (pixels[i] + pixels[i + 1] + pixels[i + 2] > 48) lit++;
      assert.ok(lit > 500, `the screenshot is not black (${lit} lit pixels)`);
      const css = await page.evaluate(() => {
        const style = getComputedStyle(document.getElementById('screen'));
        const box = document.getElementById('screen').getBoundingClientRect();
        return { rendering: style.imageRendering, ratio: box.width / box.height };
      });
      assert.strictEqual(css.rendering, 'pixelated');
      assert.ok(Math.abs(css.ratio - 4 / 3) < 0.01, `the picture is 4:3 (${css.ratio})`);

      await page.keyboard.press('f');
      await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: 5000 });
      assert.ok(await page.isVisible('#stop'), 'the stop control is there in full screen');
      await page.click('#stop');
      await page.waitForFunction(() => window.oxlinPage.ended, null, { timeout: 10000 });
      assert.strictEqual(await page.evaluate(() => window.oxlinPage.exitStatus), 0);
      assert.match(await page.textContent('#ended-text'), /exit status 0/);
      assert.ok(await page.isVisible('#again'), 'the end screen offers to play again');

      await page.click('#again');
      await page.waitForFunction(() => window.oxlinPage.started && !window.oxlinPage.ended && window.oxlinPage.slotsShown > 20,
        null, { timeout: 60000 });
      assert.strictEqual(await page.evaluate(() => document.activeElement.id), 'screen');
      await page.keyboard.press('Escape');
      await page.waitForFunction(() => window.oxlinPage.ended, null, { timeout: 10000 });
      assert.match(await page.textContent('#ended-text'), /exit status 0/, 'Escape ends the show as natively');
      assert.deepStrictEqual(errors, [], 'no page errors');
      assert.deepStrictEqual((await state(page)).errors, []);
      await page.close();
    });

    await check('ten seconds in real time: in time, no underruns, 45+ pictures a second', async () => {
      const { page, errors } = await openPage(browser, base, '?record=1');
      await page.click('#start');
      await page.waitForFunction(() => window.oxlinPage.showTimeNs() > 1e9);
      const first = await state(page);
      await page.waitForTimeout(10000);
      const last = await state(page);
      rate = last.rate;
      assert.strictEqual(last.audio, 'running', 'the AudioContext runs');
      const wall = (last.wallMs - first.wallMs) / 1000;
      const show = (last.showNs - first.showNs) / 1e9;
      assert.ok(Math.abs(show / wall - 1) <= 0.05, `show time ${show.toFixed(3)} s in ${wall.toFixed(3)} s of wall time`);
      assert.strictEqual(last.underruns, 0, 'no worklet underruns');
      const perSecond = (last.slotsShown - first.slotsShown) / wall;
      assert.ok(perSecond >= 45, `${perSecond.toFixed(1)} distinct pictures a second`);
      console.log(`  rate ${rate} Hz, ${show.toFixed(2)} s of show in ${wall.toFixed(2)} s, ` +
          `${perSecond.toFixed(1)} pictures/s, longest run without yielding ${last.longestRunMs.toFixed(1)} ms ` +
          `(start-up ${last.longestStartUpMs.toFixed(1)} ms), page ready ${first.readyMs.toFixed(0)} ms after loading`);
      const frames = await sentPcmFrames(page);
      realTimePcm = { frames, hash: await sentPcmHash(page, frames) };
      assert.deepStrictEqual(errors, []);
      await page.close();
    });

    await check('a hidden tab pauses the show and its sound together', async () => {
      const { page, errors } = await openPage(browser, base);
      await page.click('#start');
      await page.waitForFunction(() => window.oxlinPage.showTimeNs() > 1e9);
      const setHidden = (hidden) => page.evaluate((value) => {
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (value ? 'hidden' : 'visible') });
        document.dispatchEvent(new Event('visibilitychange'));
      }, hidden);
      await setHidden(true);
      await page.waitForFunction(() => window.oxlinPage.audio === 'suspended');
      await page.waitForTimeout(300);
      const paused = await state(page);
      await page.waitForTimeout(1000);
      const stillPaused = await state(page);
      assert.strictEqual(stillPaused.showNs, paused.showNs, 'the show waits while hidden');
      await setHidden(false);
      await page.waitForFunction(() => window.oxlinPage.audio === 'running');
      await page.waitForTimeout(1000);
      const resumed = await state(page);
      assert.ok(resumed.showNs > paused.showNs + 0.5e9, 'the show goes on when shown again');
      assert.strictEqual(resumed.underruns, 0);
      assert.deepStrictEqual(errors, []);
      await page.close();
    });

    await check('without an AudioContext the show plays silently on the wall clock, with a note', async () => {
      const { page, errors } = await openPage(browser, base, '?noaudio=1');
      await page.click('#start');
      await page.waitForFunction(() => window.oxlinPage.showTimeNs() > 0.5e9);
      const first = await state(page);
      await page.waitForTimeout(2000);
      const last = await state(page);
      const ratio = (last.showNs - first.showNs) / 1e6 / (last.wallMs - first.wallMs);
      assert.ok(Math.abs(ratio - 1) < 0.1, `show time runs with the wall clock (${ratio.toFixed(3)})`);
      assert.match(await page.textContent('#note'), /silently/);
      assert.deepStrictEqual(errors, []);
      await page.close();
    });

    // One capture of the show to the last instant, at the page's rate.
    const frames = path.join(work, 'frames');
    const seconds = Math.max(...kInstants.map(([, t]) => t)) + 1;
    const result = childProcess.spawnSync(capture, ['--scale', '1', '--audio-rate', String(rate), '--seconds',
      String(seconds), frames + '/'], { stdio: ['ignore', 'inherit', 'inherit'] });
    assert.strictEqual(result.status, 0, 'oxlin-capture ran');

    await check('the PCM sent to the worklet is the capture\'s audio', async () => {
      assert.ok(realTimePcm && realTimePcm.frames > 10 * rate, 'the real-time run recorded its PCM');
      const expected = wavSamples(path.join(frames, 'audio.wav')).subarray(0, 4 * realTimePcm.frames);
      const hash = require('crypto').createHash('sha256').update(expected).digest('hex');
      assert.strictEqual(realTimePcm.hash, hash, `${realTimePcm.frames} frames at ${rate} Hz`);
    });

    await check('one instant of each scene pixel-exact against the capture', async () => {
      for (const [scene, time] of kInstants) {
        const { page, errors } = await openPage(browser, base, `?until=${time}`);
        await page.click('#start');
        const slot = Math.floor(time * kSlotsPerSecond);
        await page.waitForFunction((s) => window.oxlinPage.shownSlot === s, slot, { timeout: 60000 });
        const shown = await canvasPixels(page);
        // Capture frame k - 1 is slot k; its 240 rows are the canvas's even rows.
        const frame = readPng(path.join(frames, `frame-${String(slot - 1).padStart(5, '0')}.png`));
        assert.strictEqual(frame.width, 320);
        let differing = 0;
        for (let y = 0; y < frame.height; ++y) {
          for (let x = 0; x < frame.width; ++x) {
            for (let k = 0; k < 4; ++k) {
              if (frame.pixels[4 * (y * 320 + x) + k] !== shown[4 * (2 * y * 320 + x) + k]) differing++;
            }
          }
        }
        assert.strictEqual(differing, 0, `${scene} at ${time} s (slot ${slot}): ${differing} values differ`);
        assert.deepStrictEqual(errors, []);
        await page.close();
      }
    });
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
  if (failures > 0) {
    console.log(`${failures} browser test(s) failed`);
    process.exit(1);
  }
}

main().catch((error) => {
  console.log(`FAIL ${error.stack || error}`);
  process.exit(1);
});
