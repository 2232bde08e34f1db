#include "platform/terminal/cell_style.h"

#include "platform/console/cp437.h"

#include <string_view>

namespace {

// The sixteen colours of the VGA text palette, by PC colour number.
constexpr std::uint32_t VgaPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

constexpr char* PutNumber(char* at, unsigned n) {
    if (n < 100) {   // nearly every number of an SGR: without the loop
        if (n >= 10) *at++ = static_cast<char>('0' + n / 10);
        *at++ = static_cast<char>('0' + n % 10);
        return at;
    }
    char digits[10];
    int len = 0;
    do {
        digits[len++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    while (len > 0) *at++ = digits[--len];
    return at;
}

constexpr char* PutText(char* at, std::string_view text) {
    for (const char c : text) *at++ = c;
    return at;
}

// The parameters of one SGR sequence, written one after the other with a ; between.
struct SgrParameters {
    char* at;
    bool first = true;

    void Next() {
        if (!first) *at++ = ';';
        first = false;
    }
};

// The RGB parameters of each PC colour as the VGA palette draws it ("2;170;85;0"),
// worked out when the program is built: a picture in direct colour spells out hundreds.
struct RgbParameters {
    struct Text {
        char chars[14];
        std::uint8_t size;
    } colour[16];
};

constexpr RgbParameters SpellRgb() {
    RgbParameters table{};
    for (int c = 0; c < 16; ++c) {
        const std::uint32_t rgb = VgaPalette[c];
        char* const start = table.colour[c].chars;
        char* at = PutText(start, "2;");
        at = PutNumber(at, rgb >> 16);
        *at++ = ';';
        at = PutNumber(at, (rgb >> 8) & 0xFF);
        *at++ = ';';
        at = PutNumber(at, rgb & 0xFF);
        table.colour[c].size = static_cast<std::uint8_t>(at - start);
    }
    return table;
}

constexpr RgbParameters Rgb = SpellRgb();

char* PutRgb(char* at, unsigned selector, int pcColour) {
    at = PutNumber(at, selector);
    *at++ = ';';
    const RgbParameters::Text& text = Rgb.colour[pcColour];
    return PutText(at, {text.chars, text.size});
}

// The 256-colour palette's fixed colours: the 6 x 6 x 6 cube from 16 and the grey ramp
// from 232.
constexpr int CubeLevels[6] = {0, 95, 135, 175, 215, 255};

constexpr std::uint32_t Colour256(int index) {
    if (index >= 232) {
        const auto grey = static_cast<std::uint32_t>(8 + 10 * (index - 232));
        return grey << 16 | grey << 8 | grey;
    }
    const int i = index - 16;
    return static_cast<std::uint32_t>(CubeLevels[i / 36] << 16 | CubeLevels[i / 6 % 6] << 8 | CubeLevels[i % 6]);
}

constexpr int Distance2(std::uint32_t a, std::uint32_t b) {
    int sum = 0;
    for (int shift : {16, 8, 0}) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        sum += d * d;
    }
    return sum;
}

struct NearestTable {
    std::uint8_t index[16];
};

constexpr NearestTable FindNearest() {
    NearestTable table{};
    for (int c = 0; c < 16; ++c) {
        int best = 16;
        for (int i = 17; i < 256; ++i)
            if (Distance2(Colour256(i), VgaPalette[c]) < Distance2(Colour256(best), VgaPalette[c])) best = i;
        table.index[c] = static_cast<std::uint8_t>(best);
    }
    return table;
}

constexpr NearestTable Nearest = FindNearest();

char* PutIndexed(char* at, unsigned selector, int pcColour) {
    at = PutNumber(at, selector);
    at = PutText(at, ";5;");
    return PutNumber(at, static_cast<unsigned>(Nearest256(pcColour)));
}

// Perceived brightness of a PC colour as the VGA palette draws it (0..255000).
constexpr int Brightness(int pcColour) {
    const std::uint32_t rgb = VgaPalette[pcColour & 15];
    return 299 * static_cast<int>(rgb >> 16) + 587 * static_cast<int>((rgb >> 8) & 0xFF) +
           114 * static_cast<int>(rgb & 0xFF);
}

// The backgrounds that are marked without colour: cyan's brightness and above (cyan and
// light grey), worked out when the program is built (every cell of every picture asks).
struct LightBackgrounds {
    bool light[8];
};

constexpr LightBackgrounds FindLight() {
    LightBackgrounds table{};
    for (int bg = 0; bg < 8; ++bg) table.light[bg] = Brightness(bg) >= Brightness(3);
    return table;
}

constexpr LightBackgrounds Light = FindLight();

// Attributes only, between two stand-in attributes of MonoAttr: what is turned off
// goes with a reset (SGR 0, which every terminal knows), what is turned on is added.
char* PutMonoSgr(char* at, int from, std::uint8_t to, const PaintStyle& style) {
    auto looks = [&style](int attr) {
        int on = 0;
        if ((attr & 0x70) != 0 && style.highlight != 0) on |= 1;
        if ((attr & 0x08) != 0) on |= 2;
        if ((attr & 0x80) != 0) on |= 4;
        return on;
    };
    const int want = looks(to);
    const int had = from < 0 ? -1 : looks(from);
    if (want == had) return at;
    *at++ = '\x1B';
    *at++ = '[';
    SgrParameters p{at};
    int add = want;
    if (had < 0 || (had & ~want) != 0) {
        p.Next();
        *p.at++ = '0';
    } else {
        add = want & ~had;
    }
    if (add & 1) {
        p.Next();
        p.at = PutNumber(p.at, style.highlight);
    }
    if (add & 2) {
        p.Next();
        *p.at++ = '1';
    }
    if (add & 4) {
        p.Next();
        *p.at++ = '5';
    }
    *p.at++ = 'm';
    return p.at;
}

char* PutForeground(char* at, int from, int fg, const PaintStyle& style) {
    if (style.trueColour) return PutRgb(at, 38, fg);
    if (style.palette256) return PutIndexed(at, 38, fg);
    // The Linux console makes 90..97 bright by setting its intensity, which 30..37 do
    // not take away again.
    if (style.linuxConsole && fg < 8 && from >= 8) at = PutText(at, "22;");
    *at++ = fg < 8 ? '3' : '9';   // 30..37, 90..97
    *at++ = static_cast<char>('0' + AnsiColour(fg));
    return at;
}

char* PutBackground(char* at, int bg, const PaintStyle& style) {
    if (style.trueColour) return PutRgb(at, 48, bg);
    if (style.palette256) return PutIndexed(at, 48, bg);
    *at++ = '4';   // 40..47
    *at++ = static_cast<char>('0' + AnsiColour(bg));
    return at;
}

}  // namespace

void AppendGlyph(std::string& out, std::uint8_t c, Charset charset) {
    char bytes[MaxGlyphBytes];
    out.append(bytes, static_cast<std::size_t>(PutGlyph(bytes, c, charset) - bytes));
}

int AnsiColour(int pcColour) {
    return (pcColour & 2) | (pcColour & 1) << 2 | (pcColour & 4) >> 2;
}

std::uint32_t VgaColour(int pcColour) { return VgaPalette[pcColour & 15]; }

int Nearest256(int pcColour) { return Nearest.index[pcColour & 15]; }

std::uint8_t MonoAttr(std::uint8_t attr, const PaintStyle& style) {
    const int fg = attr & 0x0F, bg = (attr >> 4) & 7;
    std::uint8_t look = Light.light[bg] ? 0x70 : 0x07;
    if (style.bold && fg >= 8) look |= 0x08;
    return static_cast<std::uint8_t>(look | (attr & 0x80));
}

char* PutSgr(char* at, int from, std::uint8_t to, const PaintStyle& style) {
    if (from == to) return at;
    if (style.noColour) return PutMonoSgr(at, from, to, style);
    const int fg = to & 0x0F, bg = (to >> 4) & 7;
    const bool blink = (to & 0x80) != 0;
    *at++ = '\x1B';
    *at++ = '[';
    SgrParameters p{at};
    if (from < 0) {
        p.Next();
        *p.at++ = '0';
        p.Next();
        p.at = PutForeground(p.at, -1, fg, style);
        p.Next();
        p.at = PutBackground(p.at, bg, style);
        if (blink) p.at = PutText(p.at, ";5");
        *p.at++ = 'm';
        return p.at;
    }
    const int oldFg = from & 0x0F, oldBg = (from >> 4) & 7;
    if (fg != oldFg) {
        p.Next();
        p.at = PutForeground(p.at, oldFg, fg, style);
    }
    if (bg != oldBg) {
        p.Next();
        p.at = PutBackground(p.at, bg, style);
    }
    if (blink != ((from & 0x80) != 0)) {
        p.Next();
        p.at = PutText(p.at, blink ? "5" : "25");
    }
    *p.at++ = 'm';
    return p.at;
}

void AppendSgr(std::string& out, int from, std::uint8_t to, const PaintStyle& style) {
    char bytes[MaxSgrBytes];
    out.append(bytes, static_cast<std::size_t>(PutSgr(bytes, from, to, style) - bytes));
}

CursorLook CursorLookOf(std::uint16_t shape) {
    const int start = (shape >> 8) & 0x1F, end = shape & 0x1F;
    const int height = end - start + 1;
    return height >= 1 && height <= 3 ? CursorLook::Underline : CursorLook::Block;
}

void AppendCursorShape(std::string& out, ShownCursor& shown, std::uint16_t shape,
                       const PaintStyle& style) {
    if (shape & 0x2000) {
        if (shown.visible != 0) out += "\x1B[?25l";
        shown.visible = 0;
        return;
    }
    const CursorLook look = CursorLookOf(shape);
    if (shown.look != look) {
        if (style.linuxConsole)
            out += look == CursorLook::Underline ? "\x1B[?2c" : "\x1B[?8c";
        else
            out += look == CursorLook::Underline ? "\x1B[4 q" : "\x1B[2 q";
        shown.look = look;
    }
    if (shown.visible != 1) out += "\x1B[?25h";
    shown.visible = 1;
}
