// Usage: for (const char* text : kGreetingTexts) ...
//
// The 44 greetings of the tunnel scene, in the order they are shown, one
// every four rows of music. They greet kinds of people and things of the
// craft, never named persons or groups.
#pragma once

#include <array>

inline constexpr int kGreetingTextCount = 44;

extern const std::array<const char*, kGreetingTextCount> kGreetingTexts;
