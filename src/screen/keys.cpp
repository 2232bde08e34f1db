#include "screen/keys.h"

#include "platform/console/console.h"
#include "platform/files/change_watch.h"

KeyCode ReadKeyCode() {
    for (;;) {
        const std::uint8_t c = ConReadKey();
        if (c != 0) return c;
        const std::uint8_t scan = ConReadKey();
        if (scan <= 127) return ExtendedKey(scan);
        // Extended keys with scan codes above 127 give no code; read on.
    }
}

KeyCode WaitCommandKey() {
    for (;;) {
        const KeyCode k = ReadKeyCode();
        if (k == KeyEnter || k >= 128) return k;
        Beep();
    }
}

namespace {

// Waits until a key is waiting (true) or another run's change is noticed (false).
bool WaitKeyOrChange() {
    if (ChangeWatchDue()) {
        // The screen is shown first, and a moment passes (or a key comes): the watch
        // begins after the start's work is done.
        ConWaitKeyOrWake(-1, ChangeWatchStartMs);
        StartDueChangeWatch();
    }
    for (;;) {
        if (ChangeWatchPending() && TakeChange()) return false;
        if (ConWaitKeyOrWake(ChangeWatchFd(), ChangeWatchTimeoutMs())) return true;
        if (TakeChange()) return false;
    }
}

}  // namespace

KeyCode ReadKeyCodeOrChange() { return WaitKeyOrChange() ? ReadKeyCode() : DatabaseChanged; }

KeyCode WaitCommandKeyOrChange() {
    for (;;) {
        if (!WaitKeyOrChange()) return DatabaseChanged;
        const KeyCode k = ReadKeyCode();
        if (k == KeyEnter || k >= 128) return k;
        Beep();
    }
}

void Beep() { ConWriteChar(7); }

void Tone(std::uint16_t pitch, std::uint16_t multiplier, std::uint16_t duration) {
    // The product is cut to 16 bits before it is halved: 1000 with multiplier 2 sounds at 1000,
    // 440 with multiplier 1 at 220.
    const auto product = static_cast<std::uint16_t>(pitch * multiplier);
    ConSound(product >> 1);
    ConDelay(duration);
}

void Silence(std::uint16_t duration) {
    ConNoSound();
    ConDelay(duration);
}

void SuccessChime() {
    Tone(1000, 2, 75);
    Tone(800, 2, 75);
    Tone(1000, 2, 75);
    Silence(400);
}

void ErrorBuzz() {
    Tone(440, 1, 75);
    Silence(500);
}
