// Seek targets, the scene hook and the show's time base.
#include "platform/show_seek.h"

#include <cstdio>

#include "platform/host.h"

namespace {

constexpr uint64_t kNanosecondsPerSecond = 1'000'000'000;
// A day is 8.64e13 nanoseconds, so a parsed time multiplied out to nanoseconds stays far below the
// 64-bit limit.
constexpr uint64_t kLongestTarget = 86'400;  // seconds

// Written only by ShowSceneBegins and ShowSceneReset. -1 is below every scene index, so no scene
// target counts as reached before the first scene begins.
int currentScene = -1;
uint64_t sceneBeganAt = 0;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits only, at least one; the value, or false past `limit`.
bool ParseDigits(std::string_view text, uint64_t limit, uint64_t* value) {
  if (text.empty()) return false;
  uint64_t result = 0;
  for (char c : text) {
    if (!IsDigit(c)) return false;
    result = result * 10 + static_cast<uint64_t>(c - '0');
    // Checked after each digit, so a long run of digits is refused before `result` can overflow.
    if (result > limit) return false;
  }
  *value = result;
  return true;
}

// "." and 1-9 digits as nanoseconds; an empty text is 0.
bool ParseFraction(std::string_view text, uint64_t* nanoseconds) {
  *nanoseconds = 0;
  if (text.empty()) return true;
  // Ten characters are the point and nine decimals, the finest that whole nanoseconds can hold; a
  // lone "." is refused.
  if (text[0] != '.' || text.size() < 2 || text.size() > 10) return false;
  uint64_t scale = kNanosecondsPerSecond;
  for (char c : text.substr(1)) {
    if (!IsDigit(c)) return false;
    // ".25" adds 2 * 100'000'000 and then 5 * 10'000'000, giving 250'000'000; a ninth decimal is
    // scaled by 1.
    scale /= 10;
    *nanoseconds += static_cast<uint64_t>(c - '0') * scale;
  }
  return true;
}

}  // namespace

bool ParseDecimalSeconds(std::string_view text, uint64_t* nanoseconds) {
  size_t point = text.find('.');
  // Without a point, `point` is npos and this takes the whole text. ".5" leaves it empty, which
  // ParseDigits refuses.
  std::string_view whole = text.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? std::string_view{} : text.substr(point);
  uint64_t seconds = 0;
  uint64_t part = 0;
  if (!ParseDigits(whole, kLongestTarget, &seconds) || !ParseFraction(fraction, &part)) return false;
  // The whole part alone may equal the limit, so "86400.0" passes and "86400.1" does not.
  if (seconds == kLongestTarget && part != 0) return false;
  *nanoseconds = seconds * kNanosecondsPerSecond + part;
  return true;
}

int ShowSceneIndex(std::string_view name) {
  for (int i = 0; i < kShowSceneCount; ++i) {
    if (name == kShowSceneNames[i]) return i;
  }
  return -1;
}

bool ParseSeekTarget(std::string_view text, SeekTarget* target, std::string* error) {
  SeekTarget parsed;
  int scene = ShowSceneIndex(text);
  if (scene >= 0) {
    parsed.kind = SeekKind::kScene;
    parsed.scene = scene;
    *target = parsed;
    return true;
  }
  bool ok = false;
  size_t colon = text.find(':');
  if (colon == std::string_view::npos) {
    ok = ParseDecimalSeconds(text, &parsed.nanoseconds);
  } else {
    uint64_t minutes = 0;
    uint64_t seconds = 0;
    std::string_view rest = text.substr(colon + 1);
    // Exactly two digits of seconds, below 60, then an optional fraction.
    if (ParseDigits(text.substr(0, colon), kLongestTarget / 60, &minutes) && rest.size() >= 2 &&
        IsDigit(rest[0]) && IsDigit(rest[1]) && ParseDecimalSeconds(rest, &seconds) &&
        seconds < 60 * kNanosecondsPerSecond) {
      // "1:30.25" gives 60'000'000'000 + 30'250'000'000 = 90'250'000'000.
      parsed.nanoseconds = minutes * 60 * kNanosecondsPerSecond + seconds;
      ok = parsed.nanoseconds <= kLongestTarget * kNanosecondsPerSecond;
    }
  }
  if (!ok) {
    *error = "a start is seconds (90, 90.5), minutes and seconds (1:30) or a scene (oxlin, "
             "horblin, tamrik, vase, tunnel, mask, sphere)";
    return false;
  }
  // Well-formed times such as "3:00" get their own message here; `*target` is left untouched on
  // either failure.
  if (parsed.nanoseconds >= kShowLength) {
    *error = std::string(text) + " is past the end of the show, which lasts " + ShowLengthText();
    return false;
  }
  parsed.kind = SeekKind::kTime;
  *target = parsed;
  return true;
}

std::string ShowTimeText(uint64_t nanoseconds, int fractionDigits) {
  uint64_t perSecond = 1;
  for (int digit = 0; digit < fractionDigits; ++digit) perSecond *= 10;
  // 65'190'000'000 with one digit is divided by 100'000'000 to 651 tenths, printed as 1, 05 and 1.
  // Ten digits would make this divisor zero.
  const uint64_t units = nanoseconds / (kNanosecondsPerSecond / perSecond);
  char text[48];
  std::snprintf(text, sizeof text, "%llu:%02llu.%0*llu", static_cast<unsigned long long>(units / perSecond / 60),
                static_cast<unsigned long long>(units / perSecond % 60), fractionDigits,
                static_cast<unsigned long long>(units % perSecond));
  return text;
}

// Hundredths, so that the text read back as a start is still inside the show.
std::string ShowLengthText() { return ShowTimeText(kShowLength, 2); }

void ShowSceneBegins(int scene) {
  currentScene = scene;
  // The scene and its time are stored before the host is told, so its SceneBegins can already read
  // both.
  sceneBeganAt = CurrentHost().Now();
  CurrentHost().SceneBegins(scene);
}

int ShowCurrentScene() { return currentScene; }
uint64_t ShowSceneBeganAt() { return sceneBeganAt; }

void ShowSceneReset() {
  currentScene = -1;
  sceneBeganAt = 0;
}

bool SeekTargetReached(const SeekTarget& target, uint64_t now) {
  switch (target.kind) {
    case SeekKind::kNone: return true;
    case SeekKind::kTime: return now >= target.nanoseconds;
    // Scenes play in index order, so a later scene also satisfies the target.
    case SeekKind::kScene: return currentScene >= target.scene;
  }
  return true;
}

// Slot s begins at s/fps s: the smallest s with s * 1e9 >= time * fps.
uint64_t FirstFrameSlotFrom(uint64_t time, int fps) {
  const uint64_t rate = static_cast<uint64_t>(fps);
  // Adding one less than the divisor rounds up: at 60 fps, 1'000'000'000 gives slot 60 and
  // 1'000'000'001 gives slot 61. `time * rate` must fit 64 bits.
  return (time * rate + kNanosecondsPerSecond - 1) / kNanosecondsPerSecond;
}

uint64_t FrameSlotBegins(uint64_t slot, int fps) {
  // Slot 1 at 60 fps begins at 16'666'666, which FirstFrameSlotFrom maps back to slot 1 despite
  // the rounding down. `fps` must not be zero.
  return slot * kNanosecondsPerSecond / static_cast<uint64_t>(fps);
}

// Split so that a day at 96 kHz stays far inside 64 bits.
uint64_t AudioFramesBefore(uint64_t time, int rate) {
  const uint64_t hz = static_cast<uint64_t>(rate);
  // 1.5 s at 44'100 Hz is 44'100 + 22'050 = 66'150 frames. Whole seconds contribute exactly, so
  // only the remainder is rounded.
  return time / kNanosecondsPerSecond * hz + time % kNanosecondsPerSecond * hz / kNanosecondsPerSecond;
}
