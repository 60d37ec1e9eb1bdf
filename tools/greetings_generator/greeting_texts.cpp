// The greeting texts: capitals and spaces, at most 20 characters and 159
// pixels wide in the show's font.
#include "greeting_texts.h"

// A text's position fixes its place in the output: EncodeGreetings writes entry n, counted from 0,
// at byte 21 * n, so "PIXEL ARTISTS" (n = 3) starts at byte 63. Keep kGreetingTextCount in step
// with the list: a surplus entry does not compile, but a missing one leaves a null pointer, which
// std::string must not be given.
extern const std::array<const char*, kGreetingTextCount> kGreetingTexts = {
    "GREETINGS TO",      "ALL THE CODERS",    "TRACKER MUSICIANS",  "PIXEL ARTISTS",
    "SOUND CARD OWNERS", "ASSEMBLER HACKERS", "DISKMAG EDITORS",    "BBS SYSOPS",
    "MODEM USERS",       "DISK SWAPPERS",     "PARTY ORGANISERS",   "COMPO VOTERS",
    "ASCII ARTISTS",     "FONT DESIGNERS",    "LOGO DRAWERS",       "PALETTE TWEAKERS",
    "SINE TABLE MAKERS", "POLYGON PUSHERS",   "TEXTURE PAINTERS",   "TUNNEL BUILDERS",
    "PLASMA MAKERS",     "FIRE EFFECT FANS",  "ROTOZOOMERS",        "BUMP MAPPERS",
    "VECTOR BALL FANS",  "DOT PLOTTERS",      "RASTER CHASERS",     "MODE X EXPLORERS",
    "CYCLE COUNTERS",    "SAMPLE MAKERS",     "CHIPTUNE COMPOSERS", "SCROLLER WRITERS",
    "NIGHT OWL CODERS",  "COFFEE DRINKERS",   "DEBUGGER USERS",     "LINKER FIXERS",
    "BEAT MAKERS",       "INTRO MAKERS",      "MAGAZINE READERS",   "DEMO WATCHERS",
    "ALL SCENERS",       "THE VGA PALETTE",   "FIXED POINT FANS",   "AND YOU",
};
