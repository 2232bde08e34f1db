/*
 * Plays the part of a terminal for the painter's output and reports the first thing in it that a
 * terminal should not be sent. FeedTerminal splits the bytes into CSI sequences and characters,
 * which move the cursor of the caller's FuzzTerminal or fill its glyph cells. That state lasts
 * from one picture to the next, so CheckTerminalShows can compare the whole screen although a
 * picture may send only the changed cells. An empty string means no fault; any other result is the
 * message for the failure report.
 */
#include "fuzz_terminal.h"

#include <memory>

namespace {

// The first byte lands in the lowest eight bits, so a plain ASCII character packs to its own code,
// and C3 A9 becomes 0xA9C3. Put and the glyph table must hold the same form, since cells are
// compared as numbers.
std::uint32_t Pack(const std::string& bytes) {
    std::uint32_t packed = 0;
    for (std::size_t i = 0; i < bytes.size() && i < 4; ++i)
        packed |= std::uint32_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
    return packed;
}

// The packed glyph of every character on a UTF-8 and on an ASCII terminal.
struct GlyphTable {
    std::array<std::uint32_t, 256> glyph{};
    std::uint32_t space = 0, nbsp = 0, nul = 0;
    explicit GlyphTable(bool utf8) {
        for (int c = 0; c < 256; ++c) {
            std::string bytes;
            AppendGlyph(bytes, static_cast<std::uint8_t>(c), utf8);
            glyph[static_cast<std::size_t>(c)] = Pack(bytes);
        }
        space = glyph[' '];
        nbsp = glyph[0xFF];
        nul = glyph[0x00];
    }
};

// Made on first use: the code page's own tables may not be set up before main.
std::unique_ptr<GlyphTable> utf8Glyphs, asciiGlyphs;

const GlyphTable& GlyphsFor(bool utf8) {
    std::unique_ptr<GlyphTable>& table = utf8 ? utf8Glyphs : asciiGlyphs;
    if (!table) table = std::make_unique<GlyphTable>(utf8);
    return *table;
}

// The length of the UTF-8 sequence at bytes[i] and its code point; 0 when it is not one.
std::size_t DecodeUtf8(const std::string& bytes, std::size_t i, std::uint32_t& cp) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    // C0 and C1 could only begin overlong forms, and F5 upwards would pass U+10FFFF, so none of
    // them counts as a lead byte.
    const std::size_t n = b >= 0xF0 && b < 0xF5 ? 4 : b >= 0xE0 && b < 0xF0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
    if (n == 0 || i + n > bytes.size()) return 0;
    // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for two, three or four
    // bytes. E2 94 80 gives 2, then 0x94, then 0x2500.
    cp = b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        const auto c = static_cast<unsigned char>(bytes[i + k]);
        if ((c & 0xC0) != 0x80) return 0;
        cp = cp << 6 | (c & 0x3F);
    }
    return n;
}

// The numbers of a CSI sequence's parameters ("12;5" gives 12 and 5; a missing one is 1).
void TwoNumbers(const std::string& params, int& first, int& second) {
    first = 1;
    second = 1;
    const std::size_t semicolon = params.find(';');
    const std::string a = params.substr(0, semicolon);
    const std::string b = semicolon == std::string::npos ? "" : params.substr(semicolon + 1);
    // The caller has already limited the text to digits and semicolons, five characters at most,
    // so stoi can neither throw on a stray character nor overflow.
    if (!a.empty()) first = std::stoi(a);
    if (!b.empty()) second = std::stoi(b);
}

bool AllDigitsAndSemicolons(const std::string& text) {
    return text.find_first_not_of("0123456789;") == std::string::npos;
}

// Acts on one CSI sequence: the cursor moves, the whole-screen clear, colours and the
// cursor's visibility and shape. Anything else is a fault.
std::string ActOnCsi(FuzzTerminal& t, const std::string& params, const std::string& between, char final) {
    if (!between.empty() && !(between == " " && final == 'q'))
        return "the escape sequence CSI " + params + between + final + " was sent";
    switch (final) {
        case 'H':
        case 'G': {
            // Five characters are enough for "25;80". A break here, as in the other cases, leads
            // to the fault returned after the switch.
            if (!AllDigitsAndSemicolons(params) || params.size() > 5) break;
            int a = 1;
            int b = 1;
            TwoNumbers(params, a, b);
            if (final == 'H') {
                t.y = a;
                t.x = b;
            } else {
                // CSI G sets the column alone, so an earlier CSI H must have settled the row.
                if (t.y == 0) return "the cursor is placed in a row that is not known";
                t.x = a;
            }
            if (t.x < 1 || t.x > ScreenCols || t.y < 1 || t.y > ScreenRows) return "the cursor is moved off the screen";
            // Placing the cursor explicitly is the one thing that lifts the pending wrap after a
            // write in the last column.
            t.wrapPending = false;
            return {};
        }
        case 'J':
            if (params != "2") break;
            // 0x20 is the packed form of a one-byte space. The cursor stays where it was.
            t.glyphs.fill(0x20);
            return {};
        case 'm':
            if (!AllDigitsAndSemicolons(params)) break;
            return {};
        case 'h':
        case 'l':
            if (params != "?25") break;
            return {};
        case 'q':
            if (!AllDigitsAndSemicolons(params) || params.size() > 1) break;
            return {};
        case 'c':
            if (params != "?2" && params != "?8" && params != "?0") break;
            return {};
        default:
            break;
    }
    return "the escape sequence CSI " + params + between + final + " was sent";
}

std::string Put(FuzzTerminal& t, std::uint32_t glyph) {
    if (t.x == 0 || t.y == 0) return "a character is written where the cursor is not known";
    if (t.wrapPending) return "a character is written past the last column";
    t.glyphs[static_cast<std::size_t>((t.y - 1) * ScreenCols + t.x - 1)] = glyph;
    // After the last column the cursor stays put and the next character is a fault, so the painter
    // has to position it anew for each row rather than rely on wrapping.
    if (t.x == ScreenCols)
        t.wrapPending = true;
    else
        ++t.x;
    return {};
}

}  // namespace

std::string FeedTerminal(FuzzTerminal& t, const std::string& bytes, const PaintStyle& style) {
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == 0x1B) {
            if (i + 1 >= bytes.size() || bytes[i + 1] != '[') return "an escape that starts no CSI sequence was sent";
            std::size_t j = i + 2;
            std::string params;
            std::string between;
            while (j < bytes.size() && bytes[j] >= 0x30 && bytes[j] <= 0x3F) params += bytes[j++];
            while (j < bytes.size() && bytes[j] >= 0x20 && bytes[j] <= 0x2F) between += bytes[j++];
            // A sequence must end within the same call, as no half-read sequence is carried over
            // to the next picture.
            if (j >= bytes.size() || bytes[j] < 0x40 || bytes[j] > 0x7E) return "an unfinished CSI sequence was sent";
            if (std::string fault = ActOnCsi(t, params, between, bytes[j]); !fault.empty()) return fault;
            i = j + 1;
        } else if (b < 0x20 || b == 0x7F) {
            // This includes carriage return, line feed and backspace: the cursor may be moved by
            // CSI sequences only.
            return "the control byte " + std::to_string(b) + " was sent";
        } else if (b < 0x80) {
            if (std::string fault = Put(t, b); !fault.empty()) return fault;
            ++i;
        } else {
            if (!style.utf8) return "a byte above 127 was sent to an ASCII terminal";
            std::uint32_t cp = 0;
            const std::size_t n = DecodeUtf8(bytes, i, cp);
            if (n == 0) return "malformed UTF-8 was sent";
            // C2 80 to C2 9F is well-formed UTF-8, so these controls show up only once the code
            // point is decoded.
            if (cp >= 0x80 && cp <= 0x9F) return "a C1 control was sent";
            if (std::string fault = Put(t, Pack(bytes.substr(i, n))); !fault.empty()) return fault;
            i += n;
        }
    }
    return {};
}

std::string CheckTerminalShows(const FuzzTerminal& t, const std::uint16_t* cells, const PaintStyle& style) {
    const GlyphTable& table = GlyphsFor(style.utf8);
    for (int i = 0; i < ScreenCells; ++i) {
        // The low byte is the character; the colours in the high byte are not compared.
        const auto c = static_cast<std::uint8_t>(cells[i] & 0xFF);
        const std::uint32_t shown = t.glyphs[static_cast<std::size_t>(i)];
        if (shown == table.glyph[c]) continue;
        // Characters that BlankGlyph accepts look alike, so the glyph of a space, of 0xFF or of
        // 0x00 will do for any of them.
        if (BlankGlyph(c) && (shown == table.space || shown == table.nbsp || shown == table.nul)) continue;
        return "the terminal shows glyph " + std::to_string(shown) + " for character " + std::to_string(c) +
               " at column " + std::to_string(i % ScreenCols + 1) + ", row " + std::to_string(i / ScreenCols + 1);
    }
    return {};
}
