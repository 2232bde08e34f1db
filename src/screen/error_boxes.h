#pragma once
// The two modal boxes through which every problem is reported.

#include "platform/host/program_end.h"

#include <cstdint>
#include <string_view>

// The message for a DOS, I/O or printer error code ("UnKnown Error" for others).
const char* IoErrorText(int code);

// A one-line message in a green box whose top edge is at `row`; waits for any key.
void ShowError(std::string_view message, int row);

// Takes (and clears) the pending file error; a non-zero code replaces it. 0 when there
// is none (nothing shown); otherwise the Abort / Retry box: 1 Abort, 2 Retry. Without
// allowRetry only Abort is offered.
std::int16_t CheckIoError(bool allowRetry, std::int16_t code);

// Where callers keep CheckIoError's answer.
extern std::int16_t LastIoResult;

constexpr std::int16_t IoOk = 0;
constexpr std::int16_t IoAbort = 1;
constexpr std::int16_t IoRetry = 2;

// One file operation and its check: runs it once, then CheckIoError; the answer (IoOk,
// IoAbort, or IoRetry) is kept in LastIoResult and returned. For a step of a sequence
// that starts again from its beginning on Retry.
template <typename Operation>
std::int16_t IoStep(Operation operation, bool allowRetry = true) {
    operation();
    LastIoResult = CheckIoError(allowRetry, 0);
    return LastIoResult;
}

// One file operation, run again while the user answers Retry: true when it succeeded,
// false after Abort.
template <typename Operation>
bool RetryUntilDone(Operation operation) {
    for (;;) {
        if (const std::int16_t answer = IoStep(operation); answer != IoRetry) return answer == IoOk;
    }
}

// The same where Abort ends the program (an orderly end, as the Abort box promises).
template <typename Operation>
void RetryOrEndProgram(Operation operation) {
    if (!RetryUntilDone(operation)) EndProgram(0);
}
