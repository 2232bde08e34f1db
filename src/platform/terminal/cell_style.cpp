#include "platform/terminal/cell_style.h"

#include "platform/console/cp437.h"

namespace {

// The sixteen colours of the VGA text palette, by PC colour number.
constexpr std::uint32_t VgaPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

void AppendNumber(std::string& out, unsigned n) {
    char digits[10];
    int len = 0;
    do {
        digits[len++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    while (len > 0) out += digits[--len];
}

void Separate(std::string& out, bool& first) {
    if (!first) out += ';';
    first = false;
}

void AppendRgb(std::string& out, unsigned selector, int pcColour) {
    const std::uint32_t rgb = VgaPalette[pcColour];
    AppendNumber(out, selector);
    out += ";2;";
    AppendNumber(out, rgb >> 16);
    out += ';';
    AppendNumber(out, (rgb >> 8) & 0xFF);
    out += ';';
    AppendNumber(out, rgb & 0xFF);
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

void AppendIndexed(std::string& out, unsigned selector, int pcColour) {
    AppendNumber(out, selector);
    out += ";5;";
    AppendNumber(out, static_cast<unsigned>(Nearest256(pcColour)));
}

// Perceived brightness of a PC colour as the VGA palette draws it (0..255000).
int Brightness(int pcColour) {
    const std::uint32_t rgb = VgaPalette[pcColour & 15];
    return 299 * static_cast<int>(rgb >> 16) + 587 * static_cast<int>((rgb >> 8) & 0xFF) +
           114 * static_cast<int>(rgb & 0xFF);
}

// Attributes only, between two stand-in attributes of MonoAttr: what is turned off
// goes with a reset (SGR 0, which every terminal knows), what is turned on is added.
void AppendMonoSgr(std::string& out, int from, std::uint8_t to, const PaintStyle& style) {
    auto looks = [&style](int attr) {
        int on = 0;
        if ((attr & 0x70) != 0 && style.highlight != 0) on |= 1;
        if ((attr & 0x08) != 0) on |= 2;
        if ((attr & 0x80) != 0) on |= 4;
        return on;
    };
    const int want = looks(to);
    const int had = from < 0 ? -1 : looks(from);
    if (want == had) return;
    out += "\x1B[";
    bool first = true;
    int add = want;
    if (had < 0 || (had & ~want) != 0) {
        out += '0';
        first = false;
    } else {
        add = want & ~had;
    }
    if (add & 1) {
        Separate(out, first);
        AppendNumber(out, style.highlight);
    }
    if (add & 2) {
        Separate(out, first);
        out += '1';
    }
    if (add & 4) {
        Separate(out, first);
        out += '5';
    }
    out += 'm';
}

void AppendForeground(std::string& out, int from, int fg, const PaintStyle& style) {
    if (style.trueColour) {
        AppendRgb(out, 38, fg);
        return;
    }
    if (style.palette256) {
        AppendIndexed(out, 38, fg);
        return;
    }
    // The Linux console makes 90..97 bright by setting its intensity, which 30..37 do
    // not take away again.
    if (style.linuxConsole && fg < 8 && from >= 8) out += "22;";
    AppendNumber(out, static_cast<unsigned>((fg < 8 ? 30 : 90) + AnsiColour(fg)));
}

void AppendBackground(std::string& out, int bg, const PaintStyle& style) {
    if (style.trueColour)
        AppendRgb(out, 48, bg);
    else if (style.palette256)
        AppendIndexed(out, 48, bg);
    else
        AppendNumber(out, static_cast<unsigned>(40 + AnsiColour(bg)));
}

}  // namespace

void AppendGlyph(std::string& out, std::uint8_t c, Charset charset) {
    if (c >= 0x20 && c < 0x7F) {
        out += static_cast<char>(c);
    } else if (charset == Charset::Utf8) {
        AppendUtf8(out, Cp437ToUnicode(c));
    } else {
        out += static_cast<char>(LocaleGlyph(charset, c));
    }
}

int AnsiColour(int pcColour) {
    return (pcColour & 2) | (pcColour & 1) << 2 | (pcColour & 4) >> 2;
}

std::uint32_t VgaColour(int pcColour) { return VgaPalette[pcColour & 15]; }

int Nearest256(int pcColour) { return Nearest.index[pcColour & 15]; }

std::uint8_t MonoAttr(std::uint8_t attr, const PaintStyle& style) {
    const int fg = attr & 0x0F, bg = (attr >> 4) & 7;
    // Cyan's brightness and above: cyan and light grey.
    std::uint8_t look = Brightness(bg) >= Brightness(3) ? 0x70 : 0x07;
    if (style.bold && fg >= 8) look |= 0x08;
    return static_cast<std::uint8_t>(look | (attr & 0x80));
}

void AppendSgr(std::string& out, int from, std::uint8_t to, const PaintStyle& style) {
    if (from == to) return;
    if (style.noColour) {
        AppendMonoSgr(out, from, to, style);
        return;
    }
    const int fg = to & 0x0F, bg = (to >> 4) & 7;
    const bool blink = (to & 0x80) != 0;
    out += "\x1B[";
    bool first = true;
    if (from < 0) {
        out += '0';
        first = false;
        Separate(out, first);
        AppendForeground(out, -1, fg, style);
        Separate(out, first);
        AppendBackground(out, bg, style);
        if (blink) out += ";5";
        out += 'm';
        return;
    }
    const int oldFg = from & 0x0F, oldBg = (from >> 4) & 7;
    if (fg != oldFg) {
        Separate(out, first);
        AppendForeground(out, oldFg, fg, style);
    }
    if (bg != oldBg) {
        Separate(out, first);
        AppendBackground(out, bg, style);
    }
    if (blink != ((from & 0x80) != 0)) {
        Separate(out, first);
        out += blink ? "5" : "25";
    }
    out += 'm';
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
