/*
 * Checks how the bytes a terminal sends become PC keyboard bytes: an ordinary key is one code page
 * 437 byte, an extended key a 0 followed by its scan code. Most tests are tables that ExpectAll
 * runs through DecodeKeys, which takes a whole input and also settles what is unfinished at its
 * end. Tests that need a setting, a pause or a look between bytes drive a KeyDecoder themselves:
 * DecodeKeyByte for each byte, then KeyDecoderTimeout once the Esc delay is over. The decoder
 * carries an unfinished key from one byte to the next, so settings such as the charset go in
 * before the first byte. Answers from the terminal gather in its replies, apart from the typed
 * keys.
 */
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The PC bytes of an extended key.
std::string Pc(int scan) { return std::string{'\0', static_cast<char>(scan)}; }

// Shows PC bytes readably in failure messages.
std::string Show(const std::string& bytes) {
    // Bytes are written as decimal numbers because extended keys hold a 0 and many others do not
    // print: Pc(59) shows as "0 59 ". The loop variable is unsigned so that 0x82 reads 130 and not
    // a negative number.
    std::string s;
    for (unsigned char b : bytes) s += std::to_string(b) + " ";
    return s;
}

// One row of a table: the bytes sent and the PC bytes expected. Both are std::string because they
// may hold zero bytes, but a plain literal stops at its first zero, so extended keys must be built
// with Pc.
struct Case {
    const char* what;
    std::string sent;
    std::string pc;
};

// DecodeKeys gets no decoder from here, so a row that needs another charset or keypad mode cannot
// go in these tables. The check is an EXPECT, so one bad row does not hide the rows after it.
void ExpectAll(const std::vector<Case>& cases) {
    for (const Case& c : cases)
        EXPECT_EQ(Show(DecodeKeys(c.sent)), Show(c.pc)) << c.what;
}

// The same final letter means different keys after different openings: A is Up after Esc [ but F1
// after the Linux console's Esc [[. The numbers before ~ have gaps, F5 being 15 and F6 17, so a
// scan code cannot be had by one subtraction. In the rxvt rows the modifier is in the last byte: ^
// for Ctrl, $ for Shift, and a small letter for Ctrl after Esc O but for Shift after Esc [.
TEST(KeyDecoder, TheFormsOfTheTerminalFamilies) {
    ExpectAll({
        // xterm, VTE, Konsole, tmux
        {"F1 SS3", "\x1BOP", Pc(59)},
        {"F2 SS3", "\x1BOQ", Pc(60)},
        {"F3 SS3", "\x1BOR", Pc(61)},
        {"F4 SS3", "\x1BOS", Pc(62)},
        {"F5", "\x1B[15~", Pc(63)},
        {"F6", "\x1B[17~", Pc(64)},
        {"F7", "\x1B[18~", Pc(65)},
        {"F8", "\x1B[19~", Pc(66)},
        {"F9", "\x1B[20~", Pc(67)},
        {"F10", "\x1B[21~", Pc(68)},
        {"Up", "\x1B[A", Pc(72)},
        {"Down", "\x1B[B", Pc(80)},
        {"Right", "\x1B[C", Pc(77)},
        {"Left", "\x1B[D", Pc(75)},
        {"Up SS3", "\x1BOA", Pc(72)},
        {"Down SS3", "\x1BOB", Pc(80)},
        {"Right SS3", "\x1BOC", Pc(77)},
        {"Left SS3", "\x1BOD", Pc(75)},
        {"Home CSI H", "\x1B[H", Pc(71)},
        {"End CSI F", "\x1B[F", Pc(79)},
        {"Home SS3", "\x1BOH", Pc(71)},
        {"End SS3", "\x1BOF", Pc(79)},
        {"Home 1~", "\x1B[1~", Pc(71)},
        {"End 4~", "\x1B[4~", Pc(79)},
        {"Ins", "\x1B[2~", Pc(82)},
        {"Del", "\x1B[3~", Pc(83)},
        {"PgUp", "\x1B[5~", Pc(73)},
        {"PgDn", "\x1B[6~", Pc(81)},
        {"Ctrl-Left", "\x1B[1;5D", Pc(115)},
        {"Ctrl-Right", "\x1B[1;5C", Pc(116)},
        // Linux console
        {"F1 linux", "\x1B[[A", Pc(59)},
        {"F2 linux", "\x1B[[B", Pc(60)},
        {"F3 linux", "\x1B[[C", Pc(61)},
        {"F4 linux", "\x1B[[D", Pc(62)},
        {"F5 linux", "\x1B[[E", Pc(63)},
        // rxvt and PuTTY
        {"F1 rxvt", "\x1B[11~", Pc(59)},
        {"F2 rxvt", "\x1B[12~", Pc(60)},
        {"F3 rxvt", "\x1B[13~", Pc(61)},
        {"F4 rxvt", "\x1B[14~", Pc(62)},
        {"Home rxvt", "\x1B[7~", Pc(71)},
        {"End rxvt", "\x1B[8~", Pc(79)},
        {"Ctrl-Left rxvt", "\x1BOd", Pc(115)},
        {"Ctrl-Right rxvt", "\x1BOc", Pc(116)},
        {"Shift-Up rxvt", "\x1B[a", Pc(72)},
        {"Ctrl-Home rxvt", "\x1B[7^", Pc(119)},
        {"Ctrl-End rxvt", "\x1B[8^", Pc(117)},
        {"Ctrl-PgDn rxvt", "\x1B[6^", Pc(118)},
        {"Ctrl-F1 rxvt", "\x1B[11^", Pc(94)},
        {"Shift-Ins rxvt", "\x1B[2$", Pc(82)},
        {"Shift-F3 rxvt/linux", "\x1B[25~", Pc(86)},
        {"Shift-F10 rxvt/linux", "\x1B[34~", Pc(93)},
        // Shift-Tab
        {"Shift-Tab", "\x1B[Z", Pc(15)},
    });
}

// The modifier parameter is 1 plus a sum of bits: Shift 1, Alt 2, Ctrl 4, Meta 8. So 6 is Shift
// with Ctrl and gives the Ctrl key, 7 is Alt with Ctrl and gives the Alt key, and 9 is Meta.
// Function keys run in tens from F1: Shift from 84, Ctrl from 94, Alt from 104, so Ctrl-F10 is 94
// + 9 = 103.
TEST(KeyDecoder, ModifiersGiveThePcVariants) {
    // Shift on a cursor or editing key falls back to the plain key, but Ctrl or Alt on a key
    // without a usable code gives nothing: Ctrl-Up must not arrive as Up.
    ExpectAll({
        {"Shift-F1", "\x1B[1;2P", Pc(84)},
        {"Ctrl-F1", "\x1B[1;5P", Pc(94)},
        {"Alt-F1", "\x1B[1;3P", Pc(104)},
        {"Shift-F4", "\x1B[1;2S", Pc(87)},
        {"Shift-F5", "\x1B[15;2~", Pc(88)},
        {"Ctrl-F10", "\x1B[21;5~", Pc(103)},
        {"Alt-F10", "\x1B[21;3~", Pc(113)},
        {"Ctrl-F1, older SS3 form", "\x1BO5P", Pc(94)},
        {"Ctrl-F1, SS3 1;m form", "\x1BO1;5P", Pc(94)},
        {"Ctrl-Left, older CSI m form", "\x1B[5D", Pc(115)},
        {"Ctrl-Home", "\x1B[1;5H", Pc(119)},
        {"Ctrl-End", "\x1B[1;5F", Pc(117)},
        {"Ctrl-PgDn", "\x1B[6;5~", Pc(118)},
        {"Ctrl-Home 1~", "\x1B[1;5~", Pc(119)},
        {"Shift-Up is Up", "\x1B[1;2A", Pc(72)},
        {"Shift-Del is Del", "\x1B[3;2~", Pc(83)},
        {"Ctrl wins over Shift", "\x1B[1;6C", Pc(116)},
        {"Alt wins over Ctrl", "\x1B[1;7P", Pc(104)},
        {"Meta counts as Alt", "\x1B[1;9P", Pc(104)},
        {"Esc before a sequence is Alt", "\x1B\x1BOP", Pc(104)},
        // Keys whose PC scan code is above 127 give nothing.
        {"Ctrl-PgUp", "\x1B[5;5~", ""},
        {"Ctrl-Up", "\x1B[1;5A", ""},
        {"Alt-Left", "\x1B[1;3D", ""},
        {"Ctrl-Del", "\x1B[3;5~", ""},
        {"Alt-Up after Esc", "\x1B\x1B[A", ""},
        {"F11", "\x1B[23~", ""},
        {"F12", "\x1B[24~", ""},
        {"Ctrl-F12", "\x1B[24;5~", ""},
        {"Ctrl-PgUp rxvt", "\x1B[5^", ""},
    });
}

// Esc followed within the Esc delay by a key that is neither a digit nor the start of
// the terminal's own sequence is two keys: the Esc, then that key (typed quickly, or
// sent so by a terminal's Alt), neither lost.
TEST(KeyDecoder, EscWithAnyOtherKeyIsTheEscThenTheKey) {
    // The end of the input stands for the pause, so Esc [ with nothing after it comes back as two
    // keys. The key after the Esc is still translated: Backspace 127 becomes 8 and the UTF-8
    // letter one byte. Literals such as "\x1B" "ab" are split because a hex escape swallows all
    // the hex digits that follow it.
    ExpectAll({
        {"Esc Enter", "\x1B\r", "\x1B\r"},
        {"Esc letter", "\x1Bq", "\x1Bq"},
        {"Esc capital", "\x1BX", "\x1BX"},
        {"Esc letters", "\x1B" "ab", "\x1B" "ab"},
        {"Esc punctuation", "\x1B.", "\x1B."},
        {"Esc blank", "\x1B ", "\x1B "},
        {"Esc non-ASCII letter", "\x1B\xC3\xA9", "\x1B\x82"},
        {"Esc control byte", "\x1B\x03", "\x1B\x03"},
        {"Esc Backspace", "\x1B\x7F", "\x1B\x08"},
        {"Esc Esc letter", "\x1B\x1Bx", "\x1B\x1Bx"},
        {"Esc O after a pause", "\x1BO", "\x1BO"},
        {"Esc [ after a pause", "\x1B[", "\x1B["},
        {"Esc Esc [ after a pause", "\x1B\x1B[", "\x1B\x1B["},
        {"Esc Esc O after a pause", "\x1B\x1BO", "\x1B\x1BO"},
        {"Esc then a sequence", "\x1Bz\x1B[A", "\x1Bz" + Pc(72)},
    });
}

// Esc then a digit within the Esc delay (Alt with the digit on most terminals) is a
// function key: 1..9 for F1..F9, 0 for F10.
TEST(KeyDecoder, EscWithADigitIsAFunctionKey) {
    std::vector<Case> cases;
    // The remainder turns 10 into the digit 0: n = 1 sends Esc 1 and expects scan code 59, n = 10
    // sends Esc 0 and expects 68.
    for (int n = 1; n <= 10; ++n)
        cases.push_back({"Esc digit", std::string("\x1B") + static_cast<char>('0' + n % 10), Pc(58 + n)});
    // The digit belongs to the nearest Esc and the earlier one stays a key. This differs from two
    // Escs before a function key's sequence, which make the Alt form.
    cases.push_back({"Esc Esc 1: Esc, then F1", "\x1B\x1B" "1", "\x1B" + Pc(59)});
    // A function key takes one digit only, so Esc 1 2 cannot mean F12.
    cases.push_back({"Esc 1 2: F1, then the character 2", "\x1B" "12", Pc(59) + "2"});
    cases.push_back({"1 alone is a character", "1", "1"});
    ExpectAll(cases);

    // After the delay, the Esc is a key of its own and the digit a character.
    KeyDecoder d;
    // Driven by hand because the pause falls in the middle of the input, where a single DecodeKeys
    // call has no place for it.
    std::string out;
    DecodeKeyByte(d, 0x1B, out);
    KeyDecoderTimeout(d, out);
    DecodeKeyByte(d, '1', out);
    EXPECT_EQ(out, "\x1B" "1");
}

// PuTTY's VT100+ F5..F10 and the SCO console's function keys, where they do not stand
// for a key already read otherwise.
TEST(KeyDecoder, PuttyAndScoFunctionKeys) {
    // The SCO letters M to V would be F1 to F10 in order, but P and S already mean F1 and F4 here,
    // so those two rows guard the earlier reading. The SCO reading also holds only without a
    // parameter, which is why Esc [ 2 T gives nothing.
    ExpectAll({
        {"PuTTY F5", "\x1BOT", Pc(63)},
        {"PuTTY F6", "\x1BOU", Pc(64)},
        {"PuTTY F7", "\x1BOV", Pc(65)},
        {"PuTTY F8", "\x1BOW", Pc(66)},
        {"PuTTY F9", "\x1BOX", Pc(67)},
        {"PuTTY F10", "\x1BOY", Pc(68)},
        {"PuTTY F1", "\x1BOP", Pc(59)},
        {"PuTTY Alt-F10", "\x1B\x1BOY", Pc(113)},
        {"SCO F1", "\x1B[M", Pc(59)},
        {"SCO F2", "\x1B[N", Pc(60)},
        {"SCO F3", "\x1B[O", Pc(61)},
        {"SCO F8", "\x1B[T", Pc(66)},
        {"SCO F9", "\x1B[U", Pc(67)},
        {"SCO F10", "\x1B[V", Pc(68)},
        {"SCO F11: no PC key", "\x1B[W", ""},
        {"SCO F12: no PC key", "\x1B[X", ""},
        {"CSI P stays the xterm family's F1", "\x1B[P", Pc(59)},
        {"CSI S stays the xterm family's F4", "\x1B[S", Pc(62)},
        {"a parameter: not SCO", "\x1B[2T", ""},
        {"keypad digits still read", "\x1BOq", "1"},
    });
    // With the keypad in application mode (never asked for by the program), SS3 X is =.
    KeyDecoder d;
    // The same three bytes are F9 in the table above; only this flag changes their meaning, so it
    // must be set before they are fed.
    d.keypadApplication = true;
    std::string out;
    for (char c : std::string("\x1BOX")) DecodeKeyByte(d, static_cast<std::uint8_t>(c), out);
    EXPECT_EQ(out, "=");
}

// Control bytes come through as plain data, Ctrl-C and Ctrl-Z included. Ctrl-Space sends a 0,
// which in PC bytes announces a scan code; passed on alone it would turn the next key into one, so
// it becomes the full pair 0, 3. Its input is built with a count because the literal "\0" would
// make an empty string.
TEST(KeyDecoder, OrdinaryAndControlKeys) {
    ExpectAll({
        {"letters and digits", "aZ7 ~", "aZ7 ~"},
        {"Enter is 13", "\r", "\r"},
        {"Backspace 127", "\x7F", "\b"},
        {"Backspace 8", "\b", "\b"},
        {"Tab", "\t", "\t"},
        {"Ctrl-C is a byte", "\x03", "\x03"},
        {"Ctrl-Z is a byte", "\x1A", "\x1A"},
        {"Ctrl-S is a byte", "\x13", "\x13"},
        {"Ctrl-\\ is a byte", "\x1C", "\x1C"},
        {"Ctrl-Space gives the PC's Ctrl-2, never a bare 0", std::string(1, '\0'), Pc(3)},
        {"lone Esc", "\x1B", "\x1B"},
        {"two lone Escs", "\x1B\x1B", "\x1B\x1B"},
        {"Esc, Esc, then Enter: three keys", "\x1B\x1B\r", "\x1B\x1B\r"},
    });
}

// A character without a code page 437 byte gives nothing, not a question mark. When a byte breaks
// off an unfinished character, only the unfinished part is lost and the breaking byte is read as a
// new key: 0xC3 then a gives a. That byte may also be an Esc that opens a sequence.
TEST(KeyDecoder, Utf8InputBecomesCodePage437) {
    ExpectAll({
        {"e acute", "\xC3\xA9", "\x82"},
        {"pound sign", "\xC2\xA3", "\x9C"},
        {"box line", "\xE2\x94\x80", "\xC4"},
        {"no-break space", "\xC2\xA0", "\xFF"},
        {"mixed with ASCII", "a\xC3\xBC" "b", "a\x81" "b"},
        {"not in code page 437: euro", "\xE2\x82\xAC", ""},
        {"not in code page 437: emoji", "\xF0\x9F\x98\x80", ""},
        {"invalid byte", "\xFF" "a", "a"},
        {"stray continuation", "\x80" "a", "a"},
        {"overlong encoding", "\xC0\x80\xE0\x80\x80", ""},
        {"surrogate", "\xED\xA0\x80", ""},
        {"torn: the next key starts afresh", "\xC3" "a\xE2\x94" "b", "ab"},
        {"torn by a sequence", "\xE2\x1BOP", Pc(59)},
    });
}

// On a terminal of another set each byte from 0x80 up is one character of that set.
TEST(KeyDecoder, LocaleBytesBecomeCodePage437) {
    // The same byte depends on the set: 0xBD is a half sign in Latin-1 and gives 0xAB, but in
    // Latin-9 it is a letter that code page 437 lacks and gives nothing.
    const struct {
        Charset set;
        std::string sent, pc;
    } cases[] = {
        {Charset::Latin1, "M\xDCLLER \xB1\xBD\xE9", "M\x9ALLER \xF1\xAB\x82"},
        {Charset::Latin9, "\xBD\xA4\xE9", "\x82"},           // oe and euro: not in code page 437
        {Charset::Windows1252, "\x83\x80\xDC", "\x9F\x9A"}, // f-hook; euro none
        {Charset::Koi8R, "\x9C\xC1", "\xF8"},                 // degree; a Cyrillic letter none
        {Charset::Latin1, "\x1B\xE9" "a", "\x1B\x82" "a"},     // Esc, then a letter of the set: both kept
    };
    for (const auto& c : cases) {
        KeyDecoder d;
        d.charset = c.set;
        std::string out;
        // No timeout follows, so each row must come out complete from its bytes alone; in the last
        // one the letter after the Esc is what releases it.
        for (const char b : c.sent) DecodeKeyByte(d, static_cast<std::uint8_t>(b), out);
        EXPECT_EQ(Show(out), Show(c.pc)) << static_cast<int>(c.set);
    }
}

// Answers to queries are kept whole and never typed, wherever they arrive among keys; a
// control string that does not end is given back as the keys it was.
TEST(KeyDecoder, AnswersAreKeptAndNeverTyped) {
    const std::string da1 = "\x1B[?64;1;2;6;9;15;16;17;18;21;22;28c", da2 = "\x1B[>41;379;0c";
    const std::string status = "\x1BP1$r0;38:2::1:2:3m\x1B\\", palette = "\x1B]4;6;rgb:cdcd/cdcd/0000\x07";
    const std::string colour = "\x1B]4;7;rgb:e5e5/e5e5/e5e5\x1B\\";
    // An Esc before an answer stays a key of its own, unlike one before a function key, which
    // means Alt. Bytes given back are decoded again, not copied: in Esc P Esc [ A the last three
    // come out as Up. The overlong string must return all its 302 bytes, those past the 256 limit
    // included.
    const struct {
        const char* what;
        std::string sent, pc;
        std::vector<std::string> replies;
    } cases[] = {
        {"primary and secondary attributes", da1 + da2, "", {da1, da2}},
        {"a status string and palette colours", status + palette + colour, "", {status, palette, colour}},
        {"keys between and around the answers", "a" + da2 + "b\x1B[A" + status + "\x1BOPc", "ab" + Pc(72) + Pc(59) + "c",
         {da2, status}},
        {"an Esc typed just before each answer: the Esc kept", "\x1B" + da1 + "\x1B" + status + "\x1B" + palette,
         "\x1B\x1B\x1B", {da1, status, palette}},
        {"two Escs before an answer", "\x1B\x1B" + da2, "\x1B\x1B", {da2}},
        {"Esc and P, not ended: given back as the keys", "\x1BPx", "\x1BPx", {}},
        {"a string given back ends in a key", "\x1BP\x1B[A", "\x1BP" + Pc(72), {}},
        {"an OSC too long: given back at 256 bytes", "\x1B]" + std::string(300, 'z'), "\x1B]" + std::string(300, 'z'), {}},
        {"other private sequences are still dropped", "\x1B[?1;2R" "d", "d", {}},
    };
    for (const auto& c : cases) {
        KeyDecoder d;
        std::string out;
        for (const char b : c.sent) DecodeKeyByte(d, static_cast<std::uint8_t>(b), out);
        // Needed for the rows whose string never ends, since their bytes are held until the delay
        // passes.
        KeyDecoderTimeout(d, out);
        EXPECT_EQ(Show(out), Show(c.pc)) << c.what;
        EXPECT_EQ(d.replies, c.replies) << c.what;
    }
}

// The x after most sequences shows where reading resumes: a sequence dropped too early would leak
// its tail as typed characters, one dropped too late would swallow the x. A torn sequence loses
// its own bytes but not the byte that tore it. Once a parameter has come, a sequence cut off at
// the end is dropped, whereas a bare Esc [ is given back as keys. The huge numbers must not wrap
// round into a known key's number.
TEST(KeyDecoder, UnknownAndTornSequencesAreDroppedWhole) {
    ExpectAll({
        {"unknown tilde number", "\x1B[99~x", "x"},
        {"bracketed paste marker", "\x1B[200~x", "x"},
        {"private: a device attributes report", "\x1B[?1;2cx", "x"},
        {"focus in", "\x1B[Ix", "x"},
        {"keypad 5 (CSI E, CSI G, SS3 E)", "\x1B[E\x1B[G\x1BOEx", "x"},
        {"unknown final with modifier", "\x1B[1;5Xx", "x"},
        {"intermediate byte", "\x1B[2 qx", "x"},
        {"too many parameters", "\x1B[1;2;3;4;5~x", "x"},
        {"a very long parameter", "\x1B[" + std::string(40, '1') + "~x", "x"},
        {"huge number", "\x1B[99999999999~x", "x"},
        {"sub-parameters", "\x1B[1:5Dx", "x"},
        {"Linux console: unknown", "\x1B[[Zx", "x"},
        {"torn by Esc: the new sequence counts", "\x1B[1;5\x1B[A", Pc(72)},
        {"torn by a control byte", "\x1B[1;5\x03", "\x03"},
        {"torn by a UTF-8 byte", "\x1B[1\xC3\xA9", "\x82"},
        {"torn Linux form", "\x1B[[\x03", "\x03"},
        {"torn at the end: dropped", "\x1B[1;5", ""},
    });
}

TEST(KeyDecoder, SequencesSplitAcrossReadsWaitForTheirEnd) {
    // Holds one of each kind of key: Ctrl-Left, a, F1, the Linux console's F2, a two-byte letter,
    // F10, and an Esc with a letter.
    const std::string stream = "\x1B[1;5Da\x1BOP\x1B[[B\xC3\xA9\x1B[21~\x1Bx";
    const std::string expected = Pc(115) + "a" + Pc(59) + Pc(60) + "\x82" + Pc(68) + "\x1Bx";
    // The cut runs from 0 to the full size inclusive, so the stream also arrives wholly in the
    // second part and wholly in the first. No timeout comes at the cut, because the end of a read
    // is not a pause in typing.
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        KeyDecoder d;
        std::string out;
        for (std::size_t i = 0; i < cut; ++i) DecodeKeyByte(d, static_cast<std::uint8_t>(stream[i]), out);
        // Nothing of an unfinished key comes out before its end.
        const std::string firstPart = out;
        for (std::size_t i = cut; i < stream.size(); ++i)
            DecodeKeyByte(d, static_cast<std::uint8_t>(stream[i]), out);
        KeyDecoderTimeout(d, out);
        EXPECT_EQ(Show(out), Show(expected)) << "cut at " << cut;
        // The first part must be a prefix of the result. With a cut after 8 bytes, Ctrl-Left and a
        // are out as 0, 115, 97, while the Esc that opens F1 is still held.
        EXPECT_EQ(firstPart, expected.substr(0, firstPart.size())) << "cut at " << cut;
    }
}

// One decoder serves all the stages, so each must leave it with nothing pending or the next would
// start wrong. Pending is what tells a caller that bytes are held and a timeout may still be due.
TEST(KeyDecoder, PendingUntilTheKeyIsComplete) {
    KeyDecoder d;
    std::string out;
    EXPECT_FALSE(KeyDecoderPending(d));
    for (char c : std::string("\x1B[1;5")) DecodeKeyByte(d, static_cast<std::uint8_t>(c), out);
    EXPECT_TRUE(KeyDecoderPending(d));
    EXPECT_EQ(out, "");
    DecodeKeyByte(d, 'C', out);
    EXPECT_FALSE(KeyDecoderPending(d));
    EXPECT_EQ(out, Pc(116));

    // A lone Esc is held until the caller says the delay has passed.
    out.clear();
    DecodeKeyByte(d, 0x1B, out);
    EXPECT_TRUE(KeyDecoderPending(d));
    EXPECT_EQ(out, "");
    KeyDecoderTimeout(d, out);
    EXPECT_EQ(out, "\x1B");
    EXPECT_FALSE(KeyDecoderPending(d));

    // Esc followed in time by a key: the Esc, then the key.
    out.clear();
    DecodeKeyByte(d, 0x1B, out);
    DecodeKeyByte(d, 'x', out);
    // The x has already released the Esc, so this timeout must not give it a second time.
    KeyDecoderTimeout(d, out);
    EXPECT_EQ(out, "\x1Bx");

    // A timeout between keys changes nothing.
    out.clear();
    KeyDecoderTimeout(d, out);
    EXPECT_EQ(out, "");
}

// A text that is not wholly a number in range gives the default of 30: 25ms is refused, not read
// as 25, and a negative or very large number is not clamped. 0 is a valid delay and must not be
// taken for unset.
TEST(KeyDecoder, EscDelayFromTheEnvironment) {
    EXPECT_EQ(EscDelayMs(nullptr), 30u);
    EXPECT_EQ(EscDelayMs(""), 30u);
    EXPECT_EQ(EscDelayMs("100"), 100u);
    EXPECT_EQ(EscDelayMs("0"), 0u);
    EXPECT_EQ(EscDelayMs("25ms"), 30u);
    EXPECT_EQ(EscDelayMs("-5"), 30u);
    EXPECT_EQ(EscDelayMs("99999"), 30u);
}

}  // namespace
