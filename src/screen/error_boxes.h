#pragma once
// The modal boxes through which every problem is reported, and the one question box.

#include "platform/dos_error.h"
#include "platform/files/dos.h"
#include "platform/host/program_end.h"

#include <cstdint>
#include <string_view>

// The message for a DOS, I/O or printer error ("UnKnown Error" for others).
const char* IoErrorText(DosError code);

// A one-line message in a green box whose top edge is at `row`; waits for any key.
void ShowError(std::string_view message, int row);

// A question in a green box: the message, and under it the question with " [Y/N] N".
// True only when Y is pressed; any other key keeps the N.
bool AskInBox(std::string_view message, std::string_view question);

// What the user answered in the Abort / Retry box; Ok when no box was shown. The numbers
// are those the answer has always been kept as.
enum class IoAnswer : std::int16_t { Ok = 0, Abort = 1, Retry = 2 };

// Takes (and clears) the pending file error; a code other than None replaces it. Ok when
// there is none (nothing shown); otherwise the Abort / Retry box and its answer. Without
// allowRetry only Abort is offered. Inline, as it runs after every file operation and
// nearly always finds nothing.
IoAnswer ShowIoError(bool allowRetry, DosError code);   // the box, for a code other than None
inline IoAnswer CheckIoError(bool allowRetry, DosError code) {
    const DosError pending = DosIoResult();
    const DosError e = code != DosError::None ? code : pending;
    return e == DosError::None ? IoAnswer::Ok : ShowIoError(allowRetry, e);
}

// Where callers keep CheckIoError's answer.
extern IoAnswer LastIoResult;

// One file operation and its check: runs it once, then CheckIoError; the answer is kept
// in LastIoResult and returned. For a step of a sequence that starts again from its
// beginning on Retry.
template <typename Operation>
IoAnswer IoStep(Operation operation, bool allowRetry = true) {
    operation();
    LastIoResult = CheckIoError(allowRetry, DosError::None);
    return LastIoResult;
}

// One file operation, run again while the user answers Retry: true when it succeeded,
// false after Abort.
template <typename Operation>
bool RetryUntilDone(Operation operation) {
    for (;;) {
        if (const IoAnswer answer = IoStep(operation); answer != IoAnswer::Retry) return answer == IoAnswer::Ok;
    }
}

// The same where Abort ends the program (an orderly end, as the Abort box promises).
template <typename Operation>
void RetryOrEndProgram(Operation operation) {
    if (!RetryUntilDone(operation)) EndProgram(0);
}
