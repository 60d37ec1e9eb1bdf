// Plays the show's mixed audio (interleaved 16-bit stereo chunks posted by
// the page) and reports how many frames it has played, which is the show's
// clock. It starts once a little audio is queued; running dry afterwards is
// an underrun (silence, and the clock waits for the show).
class OxlinPlayer extends AudioWorkletProcessor {
  constructor(options) {
    super();
    this.queue = [];
    this.queued = 0;
    this.offset = 0;
    this.played = 0;
    this.underruns = 0;
    this.started = false;
    this.ended = false;
    this.sinceReport = 0;
    this.startFrames = (options.processorOptions && options.processorOptions.startFrames) || 2048;
    this.port.onmessage = (event) => {
      const message = event.data;
      if (message.pcm) {
        this.queue.push(message.pcm);
        this.queued += message.pcm.length >> 1;
      } else if (message.end) {
        this.ended = true;
      }
    };
  }

  process(inputs, outputs) {
    const left = outputs[0][0];
    const right = outputs[0][1] || left;
    const frames = left.length;
    let i = 0;
    if (!this.started && this.queued >= this.startFrames) this.started = true;
    if (this.started) {
      while (i < frames && this.queue.length > 0) {
        const chunk = this.queue[0];
        const available = (chunk.length >> 1) - this.offset;
        const take = Math.min(available, frames - i);
        for (let k = 0; k < take; ++k) {
          const p = 2 * (this.offset + k);
          left[i + k] = chunk[p] / 32768;
          right[i + k] = chunk[p + 1] / 32768;
        }
        i += take;
        this.offset += take;
        if (this.offset === chunk.length >> 1) {
          this.queue.shift();
          this.offset = 0;
        }
      }
      this.queued -= i;
      this.played += i;
      if (i < frames && !this.ended) this.underruns++;
    }
    for (; i < frames; ++i) {
      left[i] = 0;
      right[i] = 0;
    }
    this.sinceReport += frames;
    if (this.sinceReport >= 256) {
      this.sinceReport = 0;
      this.port.postMessage({ played: this.played, underruns: this.underruns });
    }
    return true;
  }
}

registerProcessor('oxlin-player', OxlinPlayer);
