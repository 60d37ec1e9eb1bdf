// The replay routine, tick by tick, with ProTracker's effect semantics.
#include "sound/mod_player.h"

#include <algorithm>

#include "sound/period_tables.h"

namespace {

// The tick whose effects run; 0 on a row's first tick.
struct TickContext {
  ModPlayerState& player;
  int counter;
};

// The period table's row for the channel's finetune.
const uint16_t* FinetuneRow(const ModChannelState& channel) {
  return ProTrackerPeriods[channel.finetune & 0x0F];
}

// The period of the note that `period` stands for, in the channel's finetune.
int32_t TunedPeriod(const ModChannelState& channel, uint16_t period) {
  int index = NoteIndexForPeriod(ProTrackerPeriods[0], period);
  return FinetuneRow(channel)[index];
}

// Asks the voice to start the channel's sample at `startFrame`.
void StartVoice(ModPlayerState& player, int c, int32_t startFrame) {
  ModVoiceCommand& voice = player.voices[c];
  const ModChannelState& channel = player.channels[c];
  const ModSample& sample = player.module->samples[channel.sample];
  voice.trigger = false;
  voice.stop = false;
  if (channel.sample == 0 || sample.frames == 0) {
    voice.stop = true;
    return;
  }
  if (startFrame >= sample.frames) {
    // An offset past the end plays the loop, or nothing.
    if (sample.loopFrames == 0) {
      voice.stop = true;
      return;
    }
    startFrame = sample.loopStart;
  }
  voice.trigger = true;
  voice.sample = channel.sample;
  voice.startFrame = startFrame;
}

// Moves the period, held between B-3 and C-1 as the tracker holds it.
void SlidePeriod(ModChannelState& channel, int32_t delta) {
  channel.period = std::clamp<int32_t>(channel.period + delta, kLowestPeriod, kHighestPeriod);
}

// Axy: up by x, or else down by y, within 0-64.
void SlideVolume(ModChannelState& channel, uint8_t parameter) {
  int up = parameter >> 4;
  int down = parameter & 0x0F;
  channel.volume = up != 0 ? std::min(channel.volume + up, 64) : std::max(channel.volume - down, 0);
}

// The row's note with 3xx or 5xy: slide towards it instead of starting it.
void SetTonePortamento(ModChannelState& channel) {
  const uint16_t* row = FinetuneRow(channel);
  int index = NoteIndexForPeriod(row, channel.note.period);
  // The pattern holds finetune-0 periods; a negative finetune's row runs
  // a little lower, so the search lands one note high and steps back.
  if ((channel.finetune & 0x08) != 0 && index > 0) --index;
  channel.wantedPeriod = row[index];
  if (channel.wantedPeriod == channel.period) channel.wantedPeriod = 0;
}

// 3xx on a later tick: towards the target, then stop there.
void TonePortamento(ModChannelState& channel) {
  if (channel.wantedPeriod != 0) {
    if (channel.period > channel.wantedPeriod) {
      channel.period -= channel.tonePortaSpeed;
      if (channel.period <= channel.wantedPeriod) {
        channel.period = channel.wantedPeriod;
        channel.wantedPeriod = 0;
      }
    } else {
      channel.period += channel.tonePortaSpeed;
      if (channel.period >= channel.wantedPeriod) {
        channel.period = channel.wantedPeriod;
        channel.wantedPeriod = 0;
      }
    }
  }
  channel.outputPeriod = channel.period;
  if (channel.glissando != 0) {
    const uint16_t* row = FinetuneRow(channel);
    channel.outputPeriod = row[NoteIndexForPeriod(row, static_cast<uint16_t>(channel.period))];
  }
}

// The vibrato and tremolo waveforms: sine, ramp down, square. The ramp's
// direction follows the vibrato position for both effects, as in the tracker.
int WaveValue(int waveform, uint8_t position, uint8_t vibratoPosition) {
  int step = (position >> 2) & 0x1F;
  switch (waveform & 3) {
    case 0:
      return VibratoSine[step];
    case 1: {
      int ramp = (step * 8) & 0xFF;
      return (vibratoPosition & 0x80) != 0 ? 255 - ramp : ramp;
    }
    default:
      return 255;
  }
}

// 4xy on a later tick: the period moved by the waveform.
void Vibrato(ModChannelState& channel) {
  int depth = channel.vibratoCommand & 0x0F;
  int amount = WaveValue(channel.waveControl, channel.vibratoPosition, channel.vibratoPosition) * depth >> 7;
  channel.outputPeriod = (channel.vibratoPosition & 0x80) != 0 ? channel.period - amount : channel.period + amount;
  channel.vibratoPosition = static_cast<uint8_t>(channel.vibratoPosition + ((channel.vibratoCommand >> 2) & 0x3C));
}

// 7xy on a later tick: the volume moved by the waveform.
void Tremolo(ModChannelState& channel) {
  int depth = channel.tremoloCommand & 0x0F;
  int amount = WaveValue(channel.waveControl >> 4, channel.tremoloPosition, channel.vibratoPosition) * depth >> 6;
  int32_t volume = (channel.tremoloPosition & 0x80) != 0 ? channel.volume - amount : channel.volume + amount;
  channel.outputVolume = std::clamp<int32_t>(volume, 0, 64);
  channel.tremoloPosition = static_cast<uint8_t>(channel.tremoloPosition + ((channel.tremoloCommand >> 2) & 0x3C));
}

// 0xy: the note, the note + x and the note + y semitones in turn.
void Arpeggio(ModChannelState& channel, int counter) {
  int semitones = 0;
  switch (counter % 3) {
    case 1: semitones = channel.note.parameter >> 4; break;
    case 2: semitones = channel.note.parameter & 0x0F; break;
    default: return;
  }
  const uint16_t* row = FinetuneRow(channel);
  for (int i = 0; i < kNotesPerFinetune; ++i) {
    if (row[i] <= channel.period) {
      channel.outputPeriod = row[std::min(i + semitones, kNotesPerFinetune - 1)];
      return;
    }
  }
}

// Takes the speed and depth nibbles that are not zero.
void UpdateVibratoCommand(uint8_t& command, uint8_t parameter) {
  if ((parameter & 0x0F) != 0) command = static_cast<uint8_t>((command & 0xF0) | (parameter & 0x0F));
  if ((parameter & 0xF0) != 0) command = static_cast<uint8_t>((command & 0x0F) | (parameter & 0xF0));
}

// The E commands, on every tick (each decides for itself whether to act).
void ExtendedCommand(TickContext& context, int c) {
  ModPlayerState& player = context.player;
  ModChannelState& channel = player.channels[c];
  int x = channel.note.parameter & 0x0F;
  bool firstTick = context.counter == 0;
  switch (channel.note.parameter >> 4) {
    case 0x1: if (firstTick) SlidePeriod(channel, -x); channel.outputPeriod = channel.period; break;
    case 0x2: if (firstTick) SlidePeriod(channel, x); channel.outputPeriod = channel.period; break;
    case 0x3: channel.glissando = static_cast<uint8_t>(x); break;
    case 0x4: channel.waveControl = static_cast<uint8_t>((channel.waveControl & 0xF0) | x); break;
    case 0x5: channel.finetune = static_cast<uint8_t>(x); break;
    case 0x6:
      if (!firstTick || player.repeatingRow) break;
      if (x == 0) {
        channel.loopRow = static_cast<uint8_t>(player.row);
      } else {
        if (channel.loopCount == 0) {
          channel.loopCount = static_cast<uint8_t>(x);
        } else {
          --channel.loopCount;
        }
        if (channel.loopCount != 0) {
          player.breakRow = channel.loopRow;
          player.loopJump = true;
        }
      }
      break;
    case 0x7: channel.waveControl = static_cast<uint8_t>((channel.waveControl & 0x0F) | x << 4); break;
    case 0x9:
      if (x == 0) break;
      if (firstTick && channel.note.period != 0) break;  // the note started already
      if (context.counter % x == 0) StartVoice(player, c, 0);
      break;
    case 0xA: if (firstTick) channel.volume = std::min(channel.volume + x, 64); break;
    case 0xB: if (firstTick) channel.volume = std::max(channel.volume - x, 0); break;
    case 0xC: if (context.counter == x) channel.volume = 0; break;
    case 0xD:
      if (context.counter == x && channel.delayedNote) {
        channel.delayedNote = false;
        StartVoice(player, c, 0);
        channel.outputPeriod = channel.period;
      }
      break;
    case 0xE:
      if (firstTick && !player.repeatingRow && player.delayRepeats == 0) player.delayRepeats = x;
      break;
    default: break;  // E0 filter, E8, EF: nothing to hear here
  }
}

// A row's first tick: the effects that act once per row.
void FirstTickEffects(TickContext& context, int c) {
  ModPlayerState& player = context.player;
  ModChannelState& channel = player.channels[c];
  uint8_t parameter = channel.note.parameter;
  switch (channel.note.effect) {
    case 0x8:
      player.voices[c].panSet = true;
      player.voices[c].pan = static_cast<uint16_t>((parameter * 256 + 127) / 255);
      break;
    case 0xB:
      player.jumpOrder = parameter;
      player.breakRow = 0;
      player.positionJump = true;
      break;
    case 0xC: channel.volume = std::min<int32_t>(parameter, 64); break;
    case 0xD: {
      int row = (parameter >> 4) * 10 + (parameter & 0x0F);
      player.breakRow = row > 63 ? 0 : row;
      player.positionJump = true;
      break;
    }
    case 0xE: ExtendedCommand(context, c); break;
    case 0xF:
      // F00 would stop the song in some trackers; here it changes nothing.
      if (parameter == 0) break;
      if (parameter < 32) {
        player.speed = parameter;
      } else {
        player.tempo = parameter;
      }
      break;
    default: break;
  }
}

// The effects of the ticks after the first (and of the first tick of a
// row that a pattern delay repeats).
void LaterTickEffects(TickContext& context, int c) {
  ModChannelState& channel = context.player.channels[c];
  uint8_t parameter = channel.note.parameter;
  if (channel.note.effect == 0 && parameter == 0) return;
  switch (channel.note.effect) {
    case 0x0: Arpeggio(channel, context.counter); break;
    case 0x1: SlidePeriod(channel, -parameter); channel.outputPeriod = channel.period; break;
    case 0x2: SlidePeriod(channel, parameter); channel.outputPeriod = channel.period; break;
    case 0x3:
      if (parameter != 0) channel.tonePortaSpeed = parameter;
      TonePortamento(channel);
      break;
    case 0x4:
      UpdateVibratoCommand(channel.vibratoCommand, parameter);
      Vibrato(channel);
      break;
    case 0x5: TonePortamento(channel); SlideVolume(channel, parameter); break;
    case 0x6: Vibrato(channel); SlideVolume(channel, parameter); break;
    case 0x7:
      UpdateVibratoCommand(channel.tremoloCommand, parameter);
      Tremolo(channel);
      break;
    case 0xA: SlideVolume(channel, parameter); break;
    case 0xE: ExtendedCommand(context, c); break;
    default: break;
  }
}

// A new row's cell on one channel: sample, note, then the first-tick effects.
void ReadCell(TickContext& context, int c) {
  ModPlayerState& player = context.player;
  ModChannelState& channel = player.channels[c];
  const ModNote& note = player.module->Note(player.module->orders[player.order], player.row, c);
  channel.note = note;
  channel.delayedNote = false;
  if (note.sample != 0) {
    const ModSample& sample = player.module->samples[note.sample];
    channel.sample = note.sample;
    channel.finetune = sample.finetune;
    channel.volume = sample.volume;
  }
  if (note.effect == 0x9 && note.parameter != 0) channel.sampleOffset = note.parameter;
  if (note.effect == 0x3 && note.parameter != 0) channel.tonePortaSpeed = note.parameter;
  if (note.effect == 0x4) UpdateVibratoCommand(channel.vibratoCommand, note.parameter);
  if (note.effect == 0x7) UpdateVibratoCommand(channel.tremoloCommand, note.parameter);
  if (note.period != 0) {
    if (note.effect == 0x3 || note.effect == 0x5) {
      SetTonePortamento(channel);
    } else {
      if (note.effect == 0xE && (note.parameter >> 4) == 0x5) channel.finetune = note.parameter & 0x0F;
      channel.period = TunedPeriod(channel, note.period);
      channel.wantedPeriod = 0;
      if ((channel.waveControl & 0x04) == 0) channel.vibratoPosition = 0;
      if ((channel.waveControl & 0x40) == 0) channel.tremoloPosition = 0;
      if (note.effect == 0xE && (note.parameter >> 4) == 0xD) {
        channel.delayedNote = true;  // started by EDx on its tick; the old note plays on
      } else {
        channel.outputPeriod = channel.period;
        StartVoice(player, c, note.effect == 0x9 ? channel.sampleOffset * 256 : 0);
      }
    }
  }
  FirstTickEffects(context, c);
}

// On to the next order position.
void NextPosition(ModPlayerState& player) {
  int next = player.jumpOrder >= 0 ? player.jumpOrder : player.order + 1;
  next &= 0x7F;
  if (next >= player.module->songLength) next = player.module->restartPosition;
  player.order = next;
  player.row = player.breakRow;
  player.breakRow = 0;
  player.positionJump = false;
  player.jumpOrder = -1;
}

// After a row's last tick: repeat it (EEx), jump back (E6x), break or jump
// (Dxx, Bxx), or go on to the next row.
void EndRow(ModPlayerState& player) {
  if (player.delayRepeats > 0) {
    --player.delayRepeats;
    player.repeatingRow = true;
    return;
  }
  player.repeatingRow = false;
  ++player.row;
  if (player.loopJump) {
    player.loopJump = false;
    player.row = player.breakRow;
    player.breakRow = 0;
  }
  if (player.row >= kModRows || player.positionJump) NextPosition(player);
}

}  // namespace

// Back to the song's start with the format's default speed and tempo.
void StartModPlayer(ModPlayerState& player, const ModModule* module) {
  player = ModPlayerState{};
  player.module = module;
}

// One tick: a new row or the later-tick effects, then the voices' commands.
void ProcessModTick(ModPlayerState& player) {
  const ModModule& module = *player.module;
  TickContext context{player, player.tick};
  bool readRow = player.tick == 0 && !player.repeatingRow;
  for (int c = 0; c < module.channels; ++c) {
    ModChannelState& channel = player.channels[c];
    ModVoiceCommand& voice = player.voices[c];
    voice.trigger = false;
    voice.stop = false;
    if (!channel.delayedNote) channel.outputPeriod = channel.period;
    if (readRow) {
      ReadCell(context, c);
    } else {
      LaterTickEffects(context, c);
    }
    if (channel.note.effect != 0x7 || readRow) channel.outputVolume = channel.volume;
  }
  for (int c = 0; c < module.channels; ++c) {
    const ModChannelState& channel = player.channels[c];
    ModVoiceCommand& voice = player.voices[c];
    voice.period = static_cast<uint16_t>(std::clamp<int32_t>(channel.outputPeriod, 0, 0xFFFF));
    voice.volume = static_cast<uint8_t>(channel.outputVolume);
  }
  player.playingOrder = player.order;
  player.playingRow = player.row;
  if (++player.tick >= player.speed) {
    player.tick = 0;
    EndRow(player);
  }
}
