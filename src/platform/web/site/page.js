// The page around the show: loading, the start click (sound needs a
// gesture), the clock the show is paced by, the picture on each animation
// frame, the keys and controls, the end screen.
//
// Query parameters (for tests and the curious):
//   ?until=S       run the show flat out, silently, to S seconds and hold it there
//   ?record=1      keep every block of PCM sent to the audio worklet
//   ?noaudio=1     behave as if the browser had no AudioContext
'use strict';

(() => {
  const kLeadNs = 250e6;         // how far the show may run ahead of what was played
  const kSlotNs = 20e6;          // one 50 fps frame slot
  const kWidth = 320;
  const kHeight = 480;

  const params = new URLSearchParams(location.search);
  const until = params.has('until') ? Number(params.get('until')) : null;
  const record = params.get('record') === '1';
  const noAudio = params.get('noaudio') === '1' || until !== null || typeof AudioWorkletNode === 'undefined' ||
      typeof (window.AudioContext || window.webkitAudioContext) === 'undefined';

  const $ = (id) => document.getElementById(id);
  const canvas = $('screen');
  const context2d = canvas.getContext('2d');
  const image = context2d.createImageData(kWidth, kHeight);

  // Everything a test (or a curious person's console) may want to look at.
  const page = {
    ready: false, readyMs: 0, started: false, ended: false, exitStatus: null,
    audio: noAudio ? 'none' : 'pending', rate: 48000, played: 0, underruns: 0,
    shownSlot: 0, slotsShown: 0, hidden: false, pcm: [], errors: [],
    showTimeNs: () => (run ? run.module._oxlin_show_time() : 0),
    heardNs: () => heardNs(),
    longestRunMs: () => (run ? run.module._oxlin_longest_run_ms(0) : 0),
    longestStartUpMs: () => (run ? run.module._oxlin_longest_run_ms(1) : 0),
  };
  window.oxlinPage = page;
  window.addEventListener('error', (event) => page.errors.push(String(event.message)));
  window.addEventListener('unhandledrejection', (event) => page.errors.push(String(event.reason)));

  let run = null;        // the running show: its module instance, audio and clocks
  let audio = null;      // {context, node}, kept from run to run

  function latencySeconds() {
    if (!audio) return 0;
    return (audio.context.baseLatency || 0) + (audio.context.outputLatency || 0);
  }

  // Virtual time the clock has reached, in ns: frames played, or the wall
  // clock (without its paused stretches) when there is no sound.
  function clockNs() {
    if (!run) return 0;
    if (audio) return page.played / page.rate * 1e9;
    const pausedFor = run.pausedAt !== null ? performance.now() - run.pausedAt : 0;
    return (performance.now() - run.wallStart - run.pausedTotal - pausedFor) * 1e6;
  }

  function heardNs() {
    if (until !== null) return until * 1e9;
    return Math.max(0, clockNs() - latencySeconds() * 1e9);
  }

  // Asked by the show at each of its waits.
  function allowedTimeNs() {
    if (until !== null) return until * 1e9 + kSlotNs;  // the slot at `until` taken, then held
    return clockNs() + kLeadNs;
  }

  async function openAudio() {
    if (noAudio) return null;
    try {
      const Context = window.AudioContext || window.webkitAudioContext;
      const context = new Context();
      await context.audioWorklet.addModule('audio_worklet.js');
      const node = new AudioWorkletNode(context, 'oxlin-player', {
        numberOfInputs: 0, outputChannelCount: [2],
        processorOptions: { startFrames: Math.round(context.sampleRate * 0.04) },
      });
      node.connect(context.destination);
      node.port.onmessage = (event) => {
        page.played = event.data.played;
        page.underruns = event.data.underruns;
      };
      await context.resume();
      return { context, node };
    } catch (error) {
      page.errors.push('audio: ' + error);
      return null;
    }
  }

  function note(text) {
    $('note').textContent = text;
    $('note').hidden = !text;
  }

  function sendAudio(samples) {
    const block = samples.slice();
    if (record) page.pcm.push(block.slice());  // the block itself moves to the worklet
    if (audio) audio.node.port.postMessage({ pcm: block }, [block.buffer]);
  }

  function draw() {
    if (!run || run.over) return;
    const slot = Math.floor(heardNs() / kSlotNs);
    const module = run.module;
    const pointer = slot >= 1 ? module._oxlin_picture(slot) : 0;
    if (pointer) {
      const shown = module._oxlin_picture_slot();
      if (shown !== page.shownSlot) {
        image.data.set(module.HEAPU8.subarray(pointer, pointer + 4 * kWidth * kHeight));
        context2d.putImageData(image, 0, 0);
        page.shownSlot = shown;
        page.slotsShown++;
      }
    }
    requestAnimationFrame(draw);
  }

  function ended(status) {
    if (!run) return;
    run.over = true;
    page.ended = true;
    page.exitStatus = status;
    if (audio) audio.node.port.postMessage({ end: true });
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    $('ended-text').textContent = `The show has ended (exit status ${status}).`;
    $('ended').hidden = false;
    $('again').focus();
  }

  async function loadModule() {
    return createOxlin({
      oxlinAllowedTimeNs: allowedTimeNs,
      oxlinAudio: sendAudio,
      oxlinEnded: ended,
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
    });
  }

  let nextModule = null;

  async function start() {
    $('start').hidden = true;
    $('ended').hidden = true;
    if (!audio) audio = await openAudio();
    if (audio) {
      // A fresh player for each run, so that nothing of the last one is left queued.
      if (run) {
        audio.node.disconnect();
        const fresh = new AudioWorkletNode(audio.context, 'oxlin-player', {
          numberOfInputs: 0, outputChannelCount: [2],
          processorOptions: { startFrames: Math.round(audio.context.sampleRate * 0.04) },
        });
        fresh.connect(audio.context.destination);
        fresh.port.onmessage = audio.node.port.onmessage;
        audio.node = fresh;
      }
      page.audio = audio.context.state;
      page.rate = audio.context.sampleRate;
      note('');
    } else {
      page.audio = 'none';
      note(until !== null ? '' : 'No audio output in this browser: the show plays silently, on the wall clock.');
    }
    page.played = 0;
    page.underruns = 0;
    page.shownSlot = 0;
    page.slotsShown = 0;
    page.ended = false;
    page.exitStatus = null;
    const module = await (nextModule || loadModule());
    nextModule = null;
    run = { module, over: false, wallStart: performance.now(), pausedTotal: 0, pausedAt: null };
    page.started = true;
    canvas.focus();
    requestAnimationFrame(draw);
    module.callMain([String(page.rate)]);
  }

  function escape() {
    if (!run || run.over) return;
    run.module._oxlin_escape(1);
    run.module._oxlin_escape(0);
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else {
      $('stage').requestFullscreen().catch((error) => page.errors.push('fullscreen: ' + error));
    }
    canvas.focus();
  }

  // A hidden tab pauses both the sound and the show (the show's clock is
  // the sound), so that they are still together when it comes back.
  function visibilityChanged() {
    page.hidden = document.visibilityState === 'hidden';
    if (audio) {
      if (page.hidden) audio.context.suspend(); else audio.context.resume();
    } else if (run) {
      if (page.hidden && run.pausedAt === null) run.pausedAt = performance.now();
      if (!page.hidden && run.pausedAt !== null) {
        run.pausedTotal += performance.now() - run.pausedAt;
        run.pausedAt = null;
      }
    }
  }

  document.addEventListener('visibilitychange', visibilityChanged);
  document.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') {
      escape();
    } else if ((event.key === 'f' || event.key === 'F') && !event.ctrlKey && !event.metaKey && !event.altKey) {
      if (run && !run.over) toggleFullscreen();
    } else {
      return;
    }
    event.preventDefault();
  });
  $('start').addEventListener('click', start);
  $('again').addEventListener('click', start);
  $('stop').addEventListener('click', () => { escape(); canvas.focus(); });
  $('fullscreen').addEventListener('click', toggleFullscreen);
  setInterval(() => { if (audio) page.audio = audio.context.state; }, 250);

  nextModule = loadModule();
  nextModule.then(() => {
    page.ready = true;
    page.readyMs = performance.now();
    $('loading').hidden = true;
    $('start').hidden = false;
  }, (error) => {
    $('loading').textContent = 'The show could not be loaded: ' + error;
    page.errors.push(String(error));
  });
})();
