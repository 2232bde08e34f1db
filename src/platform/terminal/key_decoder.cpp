#include "platform/terminal/key_decoder.h"

#include "platform/console/cp437.h"
#include "platform/scan_codes.h"

#include <cstdlib>

namespace {

using State = KeyDecoder::State;

// The keys that arrive as escape sequences, before their modifiers are applied.
enum class TermKey : std::uint8_t {
    None,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del, BackTab,
};

// xterm's modifier bits (the parameter m is 1 + these).
constexpr int ModShift = 1;
constexpr int ModAlt = 2;
constexpr int ModCtrl = 4;
constexpr int ModMeta = 8;

// PC scan codes of a key alone and with Shift, Ctrl and Alt; 0 where the PC gives no
// key (no code at all, or a scan code above 127, which the program never sees).
struct PcScans {
    std::uint8_t plain, shift, ctrl, alt;
};

PcScans ScansOf(TermKey key) {
    switch (key) {
        case TermKey::Home: return {Scan::Home, Scan::Home, Scan::CtrlHome, 0};
        case TermKey::Up: return {Scan::Up, Scan::Up, 0, 0};
        case TermKey::PgUp: return {Scan::PgUp, Scan::PgUp, 0, 0};
        case TermKey::Left: return {Scan::Left, Scan::Left, Scan::CtrlLeft, 0};
        case TermKey::Right: return {Scan::Right, Scan::Right, Scan::CtrlRight, 0};
        case TermKey::End: return {Scan::End, Scan::End, Scan::CtrlEnd, 0};
        case TermKey::Down: return {Scan::Down, Scan::Down, 0, 0};
        case TermKey::PgDn: return {Scan::PgDn, Scan::PgDn, Scan::CtrlPgDn, 0};
        case TermKey::Ins: return {Scan::Ins, Scan::Ins, 0, 0};
        case TermKey::Del: return {Scan::Del, Scan::Del, 0, 0};
        case TermKey::BackTab: return {Scan::ShiftTab, Scan::ShiftTab, 0, 0};
        default: break;
    }
    if (key >= TermKey::F1 && key <= TermKey::F10) {
        const int n = static_cast<int>(key) - static_cast<int>(TermKey::F1) + 1;
        return {Scan::Fkey(Scan::F1, n), Scan::Fkey(Scan::ShiftF1, n), Scan::Fkey(Scan::CtrlF1, n),
                Scan::Fkey(Scan::AltF1, n)};
    }
    return {0, 0, 0, 0};   // F11, F12: scan codes above 127
}

TermKey Fkey(int n) { return static_cast<TermKey>(static_cast<int>(TermKey::F1) + n - 1); }

// As the PC keyboard does: Alt wins over Ctrl, Ctrl over Shift.
void EmitKey(TermKey key, int mods, std::string& out) {
    if (key == TermKey::None) return;
    const PcScans s = ScansOf(key);
    const std::uint8_t scan = (mods & (ModAlt | ModMeta)) ? s.alt
                              : (mods & ModCtrl)          ? s.ctrl
                              : (mods & ModShift)         ? s.shift
                                                          : s.plain;
    if (scan == 0) return;
    out += '\0';
    out += static_cast<char>(scan);
}

void EmitScan(std::uint8_t scan, std::string& out) {
    out += '\0';
    out += static_cast<char>(scan);
}

// Esc followed by a digit within the Esc delay (what most terminals send for Alt with
// the digit) is a function key, 1..9 for F1..F9 and 0 for F10, for keyboards and
// terminals that do not pass the F-keys on.
bool IsEscDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }
void EmitEscDigit(std::uint8_t c, std::string& out) { EmitKey(c == '0' ? TermKey::F10 : Fkey(c - '0'), 0, out); }

void Finish(KeyDecoder& d) {
    d.state = State::Ground;
    d.alt = false;
    d.paramLen = 0;
    d.malformed = false;
    d.utf8Left = 0;
    d.reply.clear();
}

void BeginSequence(KeyDecoder& d, State state) {
    d.state = state;
    d.paramLen = 0;
    d.malformed = false;
    d.reply.assign(state == State::Csi ? "\x1B[" : "");
}

// The numeric parameters of a sequence; false when they are not plain numbers.
struct Params {
    int value[4] = {0, 0, 0, 0};
    int count = 0;
};

bool ParseParams(const KeyDecoder& d, Params& p) {
    if (d.paramLen == 0) return true;
    p.count = 1;
    for (int i = 0; i < d.paramLen; ++i) {
        const char c = d.params[i];
        if (c == ';') {
            if (p.count == 4) return false;
            ++p.count;
        } else if (c >= '0' && c <= '9') {
            int& v = p.value[p.count - 1];
            if (v < 1000) v = v * 10 + (c - '0');
        } else {
            return false;   // private markers, sub-parameters
        }
    }
    return true;
}

int ModsFromParam(int m) { return m > 1 ? m - 1 : 0; }

TermKey LetterKey(char final) {
    switch (final) {
        case 'A': return TermKey::Up;
        case 'B': return TermKey::Down;
        case 'C': return TermKey::Right;
        case 'D': return TermKey::Left;
        case 'H': return TermKey::Home;
        case 'F': return TermKey::End;
        case 'P': return TermKey::F1;
        case 'Q': return TermKey::F2;
        case 'R': return TermKey::F3;
        case 'S': return TermKey::F4;
        case 'Z': return TermKey::BackTab;
        default: return TermKey::None;
    }
}

// rxvt's lower-case arrow finals: Shift-arrows after CSI, Ctrl-arrows after SS3.
TermKey RxvtArrow(char final) {
    switch (final) {
        case 'a': return TermKey::Up;
        case 'b': return TermKey::Down;
        case 'c': return TermKey::Right;
        case 'd': return TermKey::Left;
        default: return TermKey::None;
    }
}

// The number of a CSI n ~ key. Shift is added for the numbers that rxvt and the Linux
// console send for Shift-F3..F10 (23 and 24 are F11 and F12 in xterm and give no key).
TermKey TildeKey(int n, int& mods) {
    switch (n) {
        case 1: case 7: return TermKey::Home;
        case 2: return TermKey::Ins;
        case 3: return TermKey::Del;
        case 4: case 8: return TermKey::End;
        case 5: return TermKey::PgUp;
        case 6: return TermKey::PgDn;
        case 11: case 12: case 13: case 14: case 15: return Fkey(n - 10);
        case 17: case 18: case 19: case 20: case 21: return Fkey(n - 11);
        case 23: return TermKey::F11;
        case 24: return TermKey::F12;
        case 25: case 26: mods |= ModShift; return Fkey(n - 22);
        case 28: case 29: mods |= ModShift; return Fkey(n - 23);
        case 31: case 32: case 33: case 34: mods |= ModShift; return Fkey(n - 24);
        default: return TermKey::None;
    }
}

void FinishCsi(KeyDecoder& d, char final, std::string& out) {
    // Device attributes: an answer, not a key. No terminal sends them with Alt: an Esc
    // before them was the Esc key, typed while the answer was on its way.
    if (final == 'c' && d.paramLen > 0 && (d.params[0] == '?' || d.params[0] == '>')) {
        if (d.alt) out += '\x1B';
        d.replies.push_back(std::move(d.reply));
        Finish(d);
        return;
    }
    Params p;
    const bool ok = !d.malformed && ParseParams(d, p);
    int mods = d.alt ? ModAlt : 0;
    Finish(d);
    if (!ok) return;
    switch (final) {
        case '~': case '^': case '$': case '@': {
            if (p.count >= 2) mods |= ModsFromParam(p.value[1]);
            if (final == '^' || final == '@') mods |= ModCtrl;
            if (final == '$' || final == '@') mods |= ModShift;
            const TermKey key = TildeKey(p.value[0], mods);
            EmitKey(key, mods, out);
            return;
        }
        case 'a': case 'b': case 'c': case 'd':
            EmitKey(RxvtArrow(final), mods | ModShift, out);
            return;
        default:
            break;
    }
    // The SCO console's F1..F3 and F8..F12, CSI M .. CSI X without parameters. Its F4..F7
    // (CSI P .. CSI S) are the xterm family's F1..F4 with their modifiers left out, and
    // are read as those.
    if (p.count == 0 && final >= 'M' && final <= 'X' && (final <= 'O' || final >= 'T')) {
        EmitKey(final <= 'O' ? Fkey(final - 'M' + 1) : Fkey(final - 'T' + 8), mods, out);
        return;
    }
    // CSI 1 ; m X, or the older CSI m X.
    if (p.count >= 2) {
        if (p.value[0] > 1) return;
        mods |= ModsFromParam(p.value[1]);
    } else if (p.count == 1) {
        mods |= ModsFromParam(p.value[0]);
    }
    EmitKey(LetterKey(final), mods, out);
}

void FinishSs3(KeyDecoder& d, char final, std::string& out) {
    Params p;
    const bool ok = !d.malformed && ParseParams(d, p);
    int mods = d.alt ? ModAlt : 0;
    Finish(d);
    if (!ok) return;
    if (p.count >= 1) mods |= ModsFromParam(p.value[p.count - 1]);
    if (const TermKey key = RxvtArrow(final); key != TermKey::None) {
        EmitKey(key, mods | ModCtrl, out);
        return;
    }
    // The numeric keypad in application mode, should a terminal have been left in it.
    if (final == 'M') {
        out += '\r';
        return;
    }
    if (final >= 'j' && final <= 'y') {
        out += "*+,-./0123456789"[final - 'j'];
        return;
    }
    // Keypad = in application mode, which only a program that asked for that mode gets;
    // otherwise it is PuTTY's F9 (below).
    if (final == 'X' && d.keypadApplication) {
        out += '=';
        return;
    }
    // PuTTY's VT100+ keyboard: F5..F10 as SS3 T .. SS3 Y (F1..F4 as SS3 P .. S).
    if (final >= 'T' && final <= 'Y') {
        EmitKey(Fkey(final - 'T' + 5), mods, out);
        return;
    }
    EmitKey(LetterKey(final), mods, out);
}

void Ground(KeyDecoder& d, std::uint8_t b, std::string& out) {
    if (b == 0x1B) {
        d.state = State::Esc;
    } else if (b == 0x7F || b == 0x08) {
        out += '\b';
        d.alt = false;
    } else if (b == 0x00) {
        EmitScan(Scan::CtrlAt, out);   // Ctrl-Space / Ctrl-@: the PC's Ctrl-2
    } else if (b < 0x80) {
        out += static_cast<char>(b);
    } else if (d.charset != Charset::Utf8) {
        // A character of the locale's set, where code page 437 has it.
        const int c = d.alt ? -1 : UnicodeToCp437(LocaleCharacter(d.charset, b));
        if (c > 0) out += static_cast<char>(c);
        d.alt = false;
    } else if (b >= 0xC2 && b <= 0xDF) {
        d.state = State::Utf8;
        d.codePoint = b & 0x1F;
        d.utf8Left = 1;
        d.utf8Min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        d.state = State::Utf8;
        d.codePoint = b & 0x0F;
        d.utf8Left = 2;
        d.utf8Min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        d.state = State::Utf8;
        d.codePoint = b & 0x07;
        d.utf8Left = 3;
        d.utf8Min = 0x10000;
    } else {
        d.alt = false;   // a stray continuation or an invalid lead byte
    }
}

void Utf8(KeyDecoder& d, std::uint8_t b, std::string& out) {
    if (b < 0x80 || b > 0xBF) {
        Finish(d);   // torn: the partial character is dropped, b starts afresh
        Ground(d, b, out);
        return;
    }
    d.codePoint = d.codePoint << 6 | (b & 0x3F);
    if (--d.utf8Left > 0) return;
    const char32_t cp = d.codePoint;
    const char32_t least = d.utf8Min;
    const bool alt = d.alt;
    Finish(d);
    if (alt || cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return;
    const int c = UnicodeToCp437(cp);
    if (c > 0) out += static_cast<char>(c);
}

void Escape(KeyDecoder& d, std::uint8_t b, std::string& out) {
    if ((b == 'P' || b == ']') && !d.alt) {
        d.state = State::String;
        d.reply = "\x1B";
        d.reply += static_cast<char>(b);
    } else if (b == '[') {
        BeginSequence(d, State::Csi);
    } else if (b == 'O') {
        BeginSequence(d, State::Ss3);
    } else if (b == 0x1B) {
        d.state = State::EscEsc;
    } else if (IsEscDigit(b)) {
        Finish(d);
        EmitEscDigit(b, out);
    } else {
        // Any other key typed quickly after an Esc: the Esc, then that key, both kept.
        Finish(d);
        out += '\x1B';
        Ground(d, b, out);
    }
}

void Sequence(KeyDecoder& d, std::uint8_t b, std::string& out) {
    const bool csi = d.state == State::Csi;
    if (csi && d.reply.size() < ReplyLimit) d.reply += static_cast<char>(b);
    if (csi && b == '[' && d.paramLen == 0 && !d.malformed) {
        d.state = State::CsiLinux;
    } else if (b >= 0x30 && b <= 0x3F) {
        if (d.paramLen < sizeof d.params)
            d.params[d.paramLen++] = static_cast<char>(b);
        else
            d.malformed = true;
    } else if (csi && b == '$' && !d.malformed) {
        FinishCsi(d, '$', out);   // rxvt's Shift form ends in '$'
    } else if (b >= 0x20 && b <= 0x2F) {
        d.malformed = true;   // intermediates: not a key
    } else if (b >= 0x40 && b <= 0x7E) {
        if (csi)
            FinishCsi(d, static_cast<char>(b), out);
        else
            FinishSs3(d, static_cast<char>(b), out);
    } else {
        Finish(d);   // torn: drop what was collected, b starts afresh
        if (b == 0x1B)
            d.state = State::Esc;
        else
            Ground(d, b, out);
    }
}

void LinuxFunctionKey(KeyDecoder& d, std::uint8_t b, std::string& out) {
    const int mods = d.alt ? ModAlt : 0;
    Finish(d);
    if (b >= 'A' && b <= 'E') {
        EmitKey(Fkey(b - 'A' + 1), mods, out);
    } else if (b == 0x1B) {
        d.state = State::Esc;
    } else if (b < 0x20 || b > 0x7E) {
        Ground(d, b, out);
    }
}

// Gives a control string back as the keys it was: the Esc, then the rest as typed.
void GiveBack(KeyDecoder& d, std::string& out) {
    const std::string held = std::move(d.reply);
    Finish(d);
    out += '\x1B';
    for (std::size_t i = 1; i < held.size(); ++i) DecodeKeyByte(d, static_cast<std::uint8_t>(held[i]), out);
}

// A control string ends with ST (ESC \) or BEL.
void StringByte(KeyDecoder& d, std::uint8_t b, std::string& out) {
    const bool st = b == '\\' && d.reply.back() == '\x1B';
    d.reply += static_cast<char>(b);
    if (st || b == 0x07) {
        d.replies.push_back(std::move(d.reply));
        Finish(d);
    } else if (d.reply.size() >= ReplyLimit) {
        GiveBack(d, out);
    }
}

}  // namespace

void DecodeKeyByte(KeyDecoder& d, std::uint8_t b, std::string& out) {
    switch (d.state) {
        case State::Ground: Ground(d, b, out); break;
        case State::Esc: Escape(d, b, out); break;
        case State::EscEsc:
            if (b == '[' || b == 'O') {
                BeginSequence(d, b == '[' ? State::Csi : State::Ss3);
                d.alt = true;
            } else {
                out += '\x1B';   // the first Esc was a key of its own
                d.state = State::Esc;
                Escape(d, b, out);
            }
            break;
        case State::Csi:
        case State::Ss3: Sequence(d, b, out); break;
        case State::CsiLinux: LinuxFunctionKey(d, b, out); break;
        case State::Utf8: Utf8(d, b, out); break;
        case State::String: StringByte(d, b, out); break;
    }
}

bool KeyDecoderPending(const KeyDecoder& d) { return d.state != State::Ground; }

void KeyDecoderTimeout(KeyDecoder& d, std::string& out) {
    switch (d.state) {
        case State::Esc: out += '\x1B'; break;
        case State::EscEsc: out += "\x1B\x1B"; break;
        case State::Csi:
        case State::Ss3:
            // Esc then [ or O, and nothing more: two keys typed, not a sequence (three
            // after another Esc).
            if (d.paramLen == 0 && !d.malformed) {
                if (d.alt) out += '\x1B';
                out += d.state == State::Csi ? "\x1B[" : "\x1BO";
            }
            break;
        case State::String:
            GiveBack(d, out);
            KeyDecoderTimeout(d, out);   // what it ended with may be held in turn
            return;
        default: break;
    }
    Finish(d);
}

std::string DecodeKeys(std::string_view terminalBytes) {
    KeyDecoder d;
    std::string out;
    for (char c : terminalBytes) DecodeKeyByte(d, static_cast<std::uint8_t>(c), out);
    KeyDecoderTimeout(d, out);
    return out;
}

unsigned EscDelayMs(const char* value) {
    if (value == nullptr || *value == '\0') return 30;
    char* end = nullptr;
    const long ms = std::strtol(value, &end, 10);
    if (*end != '\0' || ms < 0 || ms > 10000) return 30;
    return static_cast<unsigned>(ms);
}
