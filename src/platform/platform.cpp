#include "platform/platform.h"

PlatformProcs Platform;

namespace {

void NoPresent() {}
bool NoKey() { return false; }
// With no keyboard every wait is answered with Enter, so that nothing can hang.
std::uint8_t EnterKey() { return 13; }
std::uint64_t NoTime() { return 0; }
void NoDelay(unsigned) {}
void NoSound(unsigned) {}
void NoSoundOff() {}
void NoBell() {}
bool KeyAlways(int, int) { return true; }
void FixedDate(std::uint64_t, int& year, int& month, int& day) {
    year = 1980;
    month = 1;
    day = 1;
}

struct PlatformInit {
    PlatformInit() { UseNullPlatform(); }
} platformInit;

}  // namespace

void UseNullPlatform() {
    Platform = PlatformProcs{NoPresent, NoKey, EnterKey, NoTime, NoDelay, NoSound,
                             NoSoundOff, NoBell, FixedDate, nullptr, KeyAlways};
}
