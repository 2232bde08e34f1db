/*
 * Builds one batch of colour queries and turns each reply into fields of a TerminalAnswers. A
 * reply is sorted by its opening bytes, stripped of its framing and parsed by consuming a
 * string_view from the front. Results gather in the caller's struct across calls, and a reply that
 * does not parse leaves it unchanged. The palette comparison is meaningful only once all sixteen
 * entries have been gathered there.
 */
#include "platform/terminal/terminal_answers.h"

#include "platform/terminal/cell_style.h"

#include <cstdlib>

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The number at the start of `text` (0 when none); `text` moves past it.
int TakeNumber(std::string_view& text) {
    int n = 0;
    while (!text.empty() && text[0] >= '0' && text[0] <= '9') {
        // Past the cap further digits are consumed but not added, so a long run cannot overflow n
        // and the text still ends up after the number.
        if (n < 100000) n = n * 10 + (text[0] - '0');
        text.remove_prefix(1);
    }
    return n;
}

// One channel of an X colour value (rgb:RRRR/GGGG/BBBB), 1 to 4 hex digits, scaled to
// 0..255; -1 when it is not one.
int TakeChannel(std::string_view& text) {
    int value = 0, digits = 0;
    // A fifth digit is read on purpose, so that an overlong value is refused below and not cut to
    // four.
    while (!text.empty() && digits < 5) {
        const char c = text[0];
        const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0) break;
        value = value * 16 + d;
        ++digits;
        text.remove_prefix(1);
    }
    if (digits < 1 || digits > 4) return -1;
    const int max = (1 << (4 * digits)) - 1;
    // Adding half of max rounds to nearest: "8" gives (8 * 255 + 7) / 15 = 136, and "aaaa" gives
    // 170.
    return (value * 255 + max / 2) / max;
}

// The body of a control string: without its ESC and letter and its ST or BEL.
std::string_view Body(std::string_view reply) {
    // Needs at least two bytes, which the prefix tests in TakeTerminalAnswer ensure.
    reply.remove_prefix(2);
    if (!reply.empty() && reply.back() == '\a') reply.remove_suffix(1);
    else if (reply.size() >= 2 && reply.substr(reply.size() - 2) == "\x1B\\") reply.remove_suffix(2);
    return reply;
}

void TakeStatus(TerminalAnswers& answers, std::string_view body) {
    // "1$r" then the colours in force, "0$r" for a request not understood.
    if (StartsWith(body, "0$r")) {
        answers.directColour = 0;
        return;
    }
    if (!StartsWith(body, "1$r")) return;
    body.remove_prefix(3);
    bool direct = false;
    // Parameters may be separated by semicolons or colons: "1$r0;38;2;1;2;3m" yields 1, "1$r0m"
    // yields 0.
    for (const std::string_view form : {"38;2", "38:2", "48;2", "48:2"})
        if (body.find(form) != std::string_view::npos) direct = true;
    answers.directColour = direct ? 1 : 0;
}

void TakePalette(TerminalAnswers& answers, std::string_view body) {
    // "4;N;rgb:RRRR/GGGG/BBBB"
    if (!StartsWith(body, "4;")) return;
    body.remove_prefix(2);
    const int n = TakeNumber(body);
    if (n > 15 || !StartsWith(body, ";rgb:")) return;
    body.remove_prefix(5);
    int channel[3];
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (!StartsWith(body, "/")) return;
            body.remove_prefix(1);
        }
        channel[i] = TakeChannel(body);
        if (channel[i] < 0) return;
    }
    // Stored only after all three channels have parsed, so a broken reply never leaves a
    // half-written entry marked as known.
    answers.palette[n] = static_cast<std::uint32_t>(channel[0] << 16 | channel[1] << 8 | channel[2]);
    answers.paletteKnown = static_cast<std::uint16_t>(answers.paletteKnown | 1u << n);
}

}  // namespace

std::string TerminalQueryBytes() {
    std::string bytes = "\x1B[>c";
    bytes += "\x1B[38;2;1;2;3m\x1BP$qm\x1B\\\x1B[0m";
    for (int n = 0; n < 16; ++n) bytes += "\x1B]4;" + std::to_string(n) + ";?\x1B\\";
    // Must stay last: this answer ends the asking, and replies arriving later are dropped.
    bytes += "\x1B[c";
    return bytes;
}

void TakeTerminalAnswer(TerminalAnswers& answers, std::string_view reply) {
    if (StartsWith(reply, "\x1B[?") && reply.back() == 'c') {
        answers.primary = true;
    } else if (StartsWith(reply, "\x1B[>") && reply.back() == 'c') {
        reply.remove_prefix(3);
        answers.identity = TakeNumber(reply);
    } else if (StartsWith(reply, "\x1BP")) {
        TakeStatus(answers, Body(reply));
    } else if (StartsWith(reply, "\x1B]")) {
        TakePalette(answers, Body(reply));
    }
}

bool PaletteIsThePcs(const TerminalAnswers& answers) {
    // An unreported entry is still zero and would be compared as black.
    if (answers.paletteKnown != 0xFFFF) return false;
    for (int pc = 0; pc < 16; ++pc) {
        const std::uint32_t want = VgaColour(pc);
        const std::uint32_t got = answers.palette[AnsiColour(pc) + (pc & 8)];
        for (const int shift : {16, 8, 0}) {
            const int d = static_cast<int>((want >> shift) & 0xFF) - static_cast<int>((got >> shift) & 0xFF);
            // A PC channel of 170 accepts 154 to 186.
            if (d > 16 || d < -16) return false;
        }
    }
    return true;
}
