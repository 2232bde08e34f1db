#pragma once
// Private to platform/terminal/: a piece of the terminal back end behind terminal.h.
// Terminal key bytes to PC key bytes.
//
// A terminal sends a key as a character, a UTF-8 sequence or an escape sequence; the
// program reads keys as the PC keyboard gives them: a code page 437 character, or 0
// followed by the scan code of an extended key (F1 is 0 59, Up 0 72, Ctrl-Left 0 115).
// The decoder is fed one byte at a time and appends the PC bytes of every key it has
// recognised. It knows the forms the xterm family (VTE, Konsole, tmux), the Linux
// console, rxvt and PuTTY send, with xterm's modifier parameters. Sequences it does not
// know are consumed whole and dropped; a torn one is dropped when the next key begins.
// Esc followed by a digit is a function key (1..9: F1..F9, 0: F10), the way to type
// them where the F-keys do not reach the program. Esc followed by any other key that is
// not the start of a sequence is two keys: the Esc, then that key.
//
// What a terminal sends in answer to a query is never a key: device attributes
// (CSI ? ... c, CSI > ... c), control strings (DCS ... ST) and operating system commands
// (OSC ... ST or BEL) are kept whole in `replies`, for the terminal back end to read or
// drop. A control string not ended within 256 bytes (or before the caller's time runs
// out, see KeyDecoderTimeout) is given back as the keys it was: ESC P is the Esc, then P.
//
// Pure: no terminal, no clock. The caller decides when "nothing followed an Esc".

#include "platform/terminal/locale_charset.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct KeyDecoder {
    enum class State : std::uint8_t {
        Ground,     // between keys
        Esc,        // ESC seen
        EscEsc,     // ESC ESC seen: an Alt-modified sequence may follow
        Csi,        // ESC [ and its parameters so far
        CsiLinux,   // ESC [ [ (the Linux console's F1..F5)
        Ss3,        // ESC O and its parameters so far
        Utf8,       // inside a UTF-8 sequence
        String,     // inside a control string (ESC P or ESC ] and what followed)
    };
    State state = State::Ground;
    bool alt = false;            // the sequence under way had an extra ESC before it
    char params[16] = {};        // parameter bytes of the CSI or SS3 sequence
    std::uint8_t paramLen = 0;
    bool malformed = false;      // too long, private or with intermediates: drop at its end
    char32_t codePoint = 0;      // UTF-8 sequence under way
    std::uint8_t utf8Left = 0;
    char32_t utf8Min = 0;        // smallest code point its length may encode
    bool keypadApplication = false;   // the program has put the keypad in application
                                      // mode (it never does): SS3 X is keypad =, not F9
    Charset charset = Charset::Utf8;  // what a byte from 0x80 up is: part of a UTF-8
                                      // character, or a character of the locale's set
    std::string reply;                // the answer under way, from its ESC
    std::vector<std::string> replies; // answers received whole, oldest first
};

// The longest control string taken as an answer.
constexpr std::size_t ReplyLimit = 256;

// Feeds one byte from the terminal; appends the PC key bytes of a finished key to `out`.
void DecodeKeyByte(KeyDecoder& decoder, std::uint8_t byte, std::string& out);

// True while the decoder holds part of a key (a lone Esc included) and waits for more.
bool KeyDecoderPending(const KeyDecoder& decoder);

// True while it holds a control string under way.
inline bool KeyDecoderInString(const KeyDecoder& decoder) { return decoder.state == KeyDecoder::State::String; }

// Nothing followed within the Esc delay: a lone Esc becomes key 27 (two of them, two),
// ESC [ and ESC O are the Esc and the character, a control string under way is given
// back as its keys, anything else held is a torn sequence and dropped.
void KeyDecoderTimeout(KeyDecoder& decoder, std::string& out);

// Decodes a whole string of terminal bytes, then times out: the PC key bytes.
std::string DecodeKeys(std::string_view terminalBytes);

// The lone Esc delay in milliseconds for the value of ESCDELAY (may be null): the
// number it holds when that is 0..10000, otherwise 30.
unsigned EscDelayMs(const char* escDelayValue);
