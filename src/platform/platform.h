#pragma once
// The seam between the program and the machine it runs on.
//
// Everything the program needs from the outside world that a test must be able to
// replace goes through this one record of procedures: the picture on the terminal,
// the keyboard, the clock, the speaker, the date and faults in file operations.
// main() fills it with the real terminal (platform/terminal/terminal.h); tests fill it with
// the headless console (tests/support/headless.h).

#include "platform/dos_error.h"

#include <cstdint>

// The file operations a fault can be injected into (see FileFault below).
enum class FileOp : std::uint8_t {
    Open,     // opening an existing file (record or text)
    Create,   // creating or truncating a file
    Seek,
    Read,
    Write,
    Close,
    Erase,
    Rename,
    Commit,   // committing a file to disk (fsync) before it takes another's place
    Lock,     // taking the lock that says a run is in a database (a fault: no locks there)
};

struct PlatformProcs {
    // Make the terminal show the cell memory, cursor position and shape of the console
    // (platform/console/console.h). Called before every wait and, during long work, now and then.
    void (*Present)();
    // True when a key byte is waiting; never blocks.
    bool (*KeyPressed)();
    // The next key byte as the PC keyboard gives it: a character, or 0 followed (on the
    // next call) by the scan code of an extended key. Waits for one.
    std::uint8_t (*ReadKeyByte)();
    // Milliseconds since some fixed moment; only differences are used.
    std::uint64_t (*NowMs)();
    // Waits this many milliseconds.
    void (*Delay)(unsigned ms);
    // The speaker: a tone of this frequency until SoundOff.
    void (*SoundOn)(unsigned hz);
    void (*SoundOff)();
    // The console bell (BEL written to the console).
    void (*Bell)();
    // The local date `agoMs` milliseconds before now (0: today's).
    void (*GetDate)(std::uint64_t agoMs, int& year, int& month, int& day);
    // Asked before every DOS file operation; an error other than DosError::None makes that
    // operation fail with it. May be null.
    DosError (*FileFault)(FileOp op, const char* hostPath);
    // Waits until a key byte is waiting (true; the key is not taken), or until the
    // descriptor `wakeFd` becomes readable or `timeoutMs` milliseconds pass (false),
    // whichever comes first; -1 for no descriptor, or no time limit. The key wait of the
    // screens that follow other runs' changes (platform/files/change_watch.h). May be
    // null: then every wait ends with a key.
    bool (*WaitKeyOrWake)(int wakeFd, int timeoutMs);
};

extern PlatformProcs Platform;

// Installs procedures that do nothing (no terminal; every key read is Enter). In force
// until main or a test sets up its own.
void UseNullPlatform();
