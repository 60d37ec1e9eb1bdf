// Starting the show part-way: where to start (a time of the show or a scene)
// and whether the run has got there. The hosts run the show on the virtual
// clock, unseen and unheard, until SeekTargetReached says so, and then show
// or record it from there; since the show is deterministic, everything from
// that point on equals a whole run at the same instant.
//
// Show time is nanoseconds on the host's clock since the host started: on
// the virtual clock instant 0 is the start of the program (before start-up;
// the first timer tick comes at 10 ms). Video frame k of a capture at F
// frames per second is the slot [k/F, (k+1)/F) s of show time (file
// frame-0000k.png, the picture sampled at the slot's end), and audio sample
// frame n is the instant n/rate s. A time target T starts with the first
// frame slot that begins at or after T; audio starts at that slot's
// beginning, so picture and sound of a clip stay aligned.
//
// The program sequence calls ShowSceneBegins just before each scene runs; a
// scene target is reached at that instant, and its first frame is the first
// picture that scene presents.
//
//   SeekTarget target;
//   std::string error;
//   if (!ParseSeekTarget("1:30", &target, &error)) fail(error);   // or "90", "mask"
//   ... while (!SeekTargetReached(target, host.Now())) run on the virtual clock ...
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int kShowSceneCount = 7;
// The scenes in the order they play.
inline constexpr const char* kShowSceneNames[kShowSceneCount] = {
    "oxlin", "horblin", "tamrik", "vase", "tunnel", "mask", "sphere"};

// How long the whole show runs on the virtual clock, from the program's
// start to its end at row 30 of position 27. A time target at or past it is
// never reached.
inline constexpr uint64_t kShowLength = 135'549'059'000;

enum class SeekKind { kNone, kTime, kScene };

struct SeekTarget {
  SeekKind kind = SeekKind::kNone;  // kNone: from the very start
  uint64_t nanoseconds = 0;         // kTime: show time
  int scene = -1;                   // kScene: index into kShowSceneNames
};

// Reads a target: a scene name, whole or decimal seconds ("90", "90.5") or
// minutes and seconds ("1:30", "1:30.25"; seconds 00-59, two digits), at most
// 24 hours and at most nine decimals. Nothing else is accepted (no sign,
// exponent, hex or spaces), nor a time at or past the end of the show (the
// reason then names the show's length). False with a one-line reason.
bool ParseSeekTarget(std::string_view text, SeekTarget* target, std::string* error);

// The show's length as the command lines write times: "2:15.54".
std::string ShowLengthText();

// "m:ss" with `fractionDigits` (1 to 9) decimals for a time in nanoseconds,
// rounded down: ShowTimeText(65'190'000'000, 1) is "1:05.1".
std::string ShowTimeText(uint64_t nanoseconds, int fractionDigits);

// Whole or decimal seconds, as above without minutes, in nanoseconds; false
// for anything else. Zero is accepted here; callers that need more say so.
bool ParseDecimalSeconds(std::string_view text, uint64_t* nanoseconds);

// The scene's index, or -1 for a name that is not one of them.
int ShowSceneIndex(std::string_view name);

// Called by the program sequence just before scene `scene` runs; remembers
// the scene and the host's time, and tells the host.
void ShowSceneBegins(int scene);
// The scene running now (-1 before the first one) and when it began.
int ShowCurrentScene();
uint64_t ShowSceneBeganAt();
// Forgets the scene (a test that runs the program again).
void ShowSceneReset();

// True once the run has got to the target: a time target when `now` has
// reached it, a scene target once that scene (or a later one) has begun.
bool SeekTargetReached(const SeekTarget& target, uint64_t now);

// Video frame slots: the first slot (0-based) that begins at or after `time`
// at `fps`, and the instant a slot begins (rounded down to the nanosecond).
uint64_t FirstFrameSlotFrom(uint64_t time, int fps);
uint64_t FrameSlotBegins(uint64_t slot, int fps);
// The audio sample frames before `time` at `rate` (rounded down).
uint64_t AudioFramesBefore(uint64_t time, int rate);
