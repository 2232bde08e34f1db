// Asking the terminal about its colours: model terminals that answer the queries as real
// ones do, each with the palette and colour depth it really draws with, from the
// environment the program meets them in, through the key decoder (with keys typed in
// the middle of the answers) to the choice of colours and what the terminal then draws.

#include "platform/terminal/cell_style.h"
#include "platform/terminal/colour_choice.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/term_caps.h"
#include "platform/terminal/terminal_answers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

enum class Depth { Direct, Colours256, Colours16 };

// xterm's default palette, and the Tango palette of the VTE terminals.
constexpr std::uint32_t XtermPalette[16] = {
    0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD, 0x00CDCD, 0xE5E5E5,
    0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00, 0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};
constexpr std::uint32_t TangoPalette[16] = {
    0x000000, 0xCC0000, 0x4E9A06, 0xC4A000, 0x3465A4, 0x75507B, 0x06989A, 0xD3D7CF,
    0x555753, 0xEF2929, 0x8AE234, 0xFCE94F, 0x729FCF, 0xAD7FA8, 0x34E2E2, 0xEEEEEC,
};

struct ModelTerminal {
    const char* what;
    // The environment the program sees.
    const char* term;
    const char* colorTerm;
    // How it answers: the secondary attributes ("" none), the status request (-1 none,
    // 0 not understood, 1 with the colour in force), the palette, the primary attributes.
    std::string secondary;
    int status;
    bool palette;
    bool primary;
    // How it draws.
    const std::uint32_t* drawPalette;
    Depth depth;

    // The answers to `queries`, in order.
    std::string Answer(std::string_view queries) const {
        std::string out;
        for (std::size_t i = 0; i < queries.size(); ++i) {
            const std::string_view rest = queries.substr(i);
            if (rest.starts_with("\x1B[>c") && !secondary.empty()) out += secondary;
            if (rest.starts_with("\x1BP$qm\x1B\\") && status == 0) out += "\x1BP0$r\x1B\\";
            if (rest.starts_with("\x1BP$qm\x1B\\") && status == 1) out += "\x1BP1$r0;38:2::1:2:3m\x1B\\";
            if (rest.starts_with("\x1B]4;") && palette) {
                const int n = std::atoi(std::string(rest.substr(4, 2)).c_str());
                char entry[64];
                const std::uint32_t rgb = drawPalette[n];
                std::snprintf(entry, sizeof entry, "\x1B]4;%d;rgb:%02x%02x/%02x%02x/%02x%02x\x1B\\", n, rgb >> 16,
                              rgb >> 16, (rgb >> 8) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, rgb & 0xFF);
                out += entry;
            }
            if (rest.starts_with("\x1B[c") && primary) out += "\x1B[?64;1;2;6;22c";
        }
        return out;
    }

    // The colour it draws for an indexed colour.
    std::uint32_t Indexed(int n) const {
        if (n < 16) return drawPalette[n];
        if (n >= 232) {
            const auto g = static_cast<std::uint32_t>(8 + 10 * (n - 232));
            return g << 16 | g << 8 | g;
        }
        const int levels[6] = {0, 95, 135, 175, 215, 255};
        const int i = n - 16;
        return static_cast<std::uint32_t>(levels[i / 36] << 16 | levels[i / 6 % 6] << 8 | levels[i % 6]);
    }

    // The foreground and background it draws after the SGR sequence `sgr`, from its
    // defaults.
    void Draw(const std::string& sgr, std::uint32_t& fg, std::uint32_t& bg) const {
        fg = drawPalette[7];
        bg = drawPalette[0];
        std::vector<int> n{0};
        for (const char c : sgr.substr(2, sgr.size() - 3)) {
            if (c == ';' || c == ':') n.push_back(0);
            else n.back() = n.back() * 10 + (c - '0');
        }
        for (std::size_t i = 0; i < n.size(); ++i) {
            const int v = n[i];
            std::uint32_t* target = v == 38 ? &fg : v == 48 ? &bg : nullptr;
            if (target != nullptr && n[i + 1] == 5) {
                *target = Indexed(n[i + 2]);
                i += 2;
            } else if (target != nullptr && n[i + 1] == 2) {
                // Where direct colour is not drawn (screen) the colour is dropped.
                if (depth == Depth::Direct)
                    *target = static_cast<std::uint32_t>(n[i + 2] << 16 | n[i + 3] << 8 | n[i + 4]);
                i += 4;
            } else if (v >= 30 && v <= 37) {
                fg = drawPalette[v - 30];
            } else if (v >= 90 && v <= 97) {
                fg = drawPalette[v - 90 + 8];
            } else if (v >= 40 && v <= 47) {
                bg = drawPalette[v - 40];
            }
        }
    }
};

bool Near(std::uint32_t a, std::uint32_t b, int within) {
    for (const int shift : {16, 8, 0}) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > within || d < -within) return false;
    }
    return true;
}

char Way(const PaintStyle& style) { return style.trueColour ? 'r' : style.palette256 ? '2' : 'a'; }

// What the program meets: the model through the environment, asked, answered with keys
// typed in the middle of the answers, every answer in pieces.
struct Exchange {
    PaintStyle guess, chosen;
    std::string keys;
};

Exchange Ask(const ModelTerminal& model) {
    const TermCaps caps = ReadTermCaps(model.term);
    ColourSettings settings;
    settings.term = model.term;
    settings.colorTerm = model.colorTerm;
    EXPECT_TRUE(ColourInDoubt(caps, settings)) << model.what;
    Exchange e;
    ChooseColours(caps, settings, e.guess);
    const std::string answers = model.Answer(TerminalQueryBytes());
    const std::string typed[] = {"a", "\x1B[A", "b", "\x1BOP", "c"};   // a, Up, b, F1, c
    KeyDecoder decoder;
    std::size_t next = 0;
    for (std::size_t at = 0; at < answers.size() || next < std::size(typed); at += 7) {
        for (std::size_t i = at; i < std::min(at + 7, answers.size()); ++i)
            DecodeKeyByte(decoder, static_cast<std::uint8_t>(answers[i]), e.keys);
        // A key wherever a piece has ended between two answers (a terminal sends an
        // answer whole; a slow line may cut it anywhere).
        if (next < std::size(typed) && decoder.state == KeyDecoder::State::Ground && (at / 7) % 3 == 2) {
            for (const char b : typed[next]) DecodeKeyByte(decoder, static_cast<std::uint8_t>(b), e.keys);
            ++next;
        }
        if (at >= answers.size())
            for (; next < std::size(typed); ++next)
                for (const char b : typed[next]) DecodeKeyByte(decoder, static_cast<std::uint8_t>(b), e.keys);
    }
    KeyDecoderTimeout(decoder, e.keys);
    TerminalAnswers taken;
    for (const std::string& reply : decoder.replies) TakeTerminalAnswer(taken, reply);
    EXPECT_EQ(taken.primary, model.primary) << model.what;
    settings.answers = &taken;
    ChooseColours(caps, settings, e.chosen);
    return e;
}

const ModelTerminal XtermOverSsh{"xterm reached over SSH", "xterm", nullptr, "\x1B[>41;379;0c", 1, true, true,
                                 XtermPalette, Depth::Direct};
const ModelTerminal ScreenInVte{"screen inside a VTE terminal", "screen.xterm-256color", "truecolor",
                                "\x1B[>83;40900;0c", -1, false, true, TangoPalette, Depth::Colours256};

// The xterm and screen models draw the PC's colours whatever their palette: every
// foreground and background within 30 of the PC's in each channel.
TEST(TerminalAnswers, XtermAndScreenDrawThePcsColours) {
    const struct {
        const ModelTerminal& model;
        char guess, chosen;
    } cases[] = {{XtermOverSsh, 'a', 'r'}, {ScreenInVte, '2', '2'}};
    for (const auto& c : cases) {
        const Exchange e = Ask(c.model);
        EXPECT_EQ(Way(e.guess), c.guess) << c.model.what;
        EXPECT_EQ(Way(e.chosen), c.chosen) << c.model.what;
        EXPECT_EQ(e.keys, std::string("a\0\x48" "b\0\x3B" "c", 7)) << c.model.what << ": the keys, in order";
        for (int attr = 0; attr < 128; ++attr) {
            std::string sgr;
            AppendSgr(sgr, -1, static_cast<std::uint8_t>(attr), e.chosen);
            std::uint32_t fg = 0, bg = 0;
            c.model.Draw(sgr, fg, bg);
            EXPECT_TRUE(Near(fg, VgaColour(attr & 15), 30)) << c.model.what << ": foreground of " << attr << std::hex
                                                            << " drawn as " << fg;
            EXPECT_TRUE(Near(bg, VgaColour(attr >> 4), 30)) << c.model.what << ": background of " << attr;
        }
    }
}

// Terminals that tell less: the choice the rule gives, and the keys all there.
TEST(TerminalAnswers, TerminalsThatTellLessGetTheRulesChoice) {
    const struct {
        ModelTerminal model;
        char chosen;
    } cases[] = {
        // Only the primary attributes, as a 256-colour type in a Tango palette: its entry
        // says 256 colours.
        {{"a terminal answering only DA1, 256 colours", "xterm-256color", nullptr, "", -1, false, true, TangoPalette,
          Depth::Colours256},
         '2'},
        // The same as TERM=xterm, 8 colours by its entry: nothing says more, 16 colours.
        {{"a terminal answering only DA1, 8 colours", "xterm", nullptr, "", -1, false, true, TangoPalette,
          Depth::Colours16},
         'a'},
        // Nothing at all, over its own 16 colours (the wait ends after a second).
        {{"a terminal answering nothing", "xterm", nullptr, "", -1, false, false, XtermPalette, Depth::Colours16}, 'a'},
        {{"a terminal answering nothing, COLORTERM", "xterm-256color", "truecolor", "", -1, false, false, XtermPalette,
          Depth::Direct},
         'r'},
        // A status request not understood, a palette that is not the PC's, no identity.
        {{"a terminal without direct colour", "xterm", nullptr, "\x1B[>1;10;0c", 0, true, true, TangoPalette,
          Depth::Colours16},
         'a'},
    };
    for (const auto& c : cases) {
        const Exchange e = Ask(c.model);
        EXPECT_EQ(Way(e.chosen), c.chosen) << c.model.what;
        EXPECT_EQ(Way(e.chosen), Way(e.guess)) << c.model.what << ": no answer changes the guess";
        EXPECT_EQ(e.keys, std::string("a\0\x48" "b\0\x3B" "c", 7)) << c.model.what << ": the keys, in order";
    }
}

// A palette reported as the PC's keeps the 16 colours, even where the identity says 256.
TEST(TerminalAnswers, APaletteThatIsThePcsKeepsTheSixteenColours) {
    std::uint32_t pc[16];
    for (int n = 0; n < 16; ++n) pc[n] = VgaColour((n & 2) | (n & 1) << 2 | (n & 4) >> 2 | (n & 8));
    pc[3] = 0xB0500C;   // brown, each channel within 16
    const ModelTerminal model{"an xterm set to the PC's palette", "xterm", nullptr, "\x1B[>41;379;0c", 0, true, true,
                              pc, Depth::Colours256};
    EXPECT_EQ(Way(Ask(model).chosen), 'a');
    pc[3] = 0xCDCD00;   // xterm's own yellow
    EXPECT_EQ(Way(Ask(model).chosen), '2');
}

TEST(TerminalAnswers, WhereTheEnvironmentLeavesTheChoiceInDoubt) {
    const struct {
        const char* term;
        const char* colorTerm;
        const char* xtermVersion;
        const char* brantokColors;
        bool linuxConsole;
        bool doubt;
    } cases[] = {
        {"xterm", nullptr, nullptr, nullptr, false, true},
        {"xterm-256color", nullptr, nullptr, nullptr, false, true},
        {"xterm", nullptr, "XTerm(379)", nullptr, false, false},
        {"screen.xterm-256color", "truecolor", nullptr, nullptr, false, true},
        {"screen-256color", nullptr, nullptr, nullptr, false, false},
        {"screen", nullptr, nullptr, nullptr, false, true},
        {"linux", nullptr, nullptr, nullptr, true, false},
        {"vt100", nullptr, nullptr, nullptr, false, false},
        {"xterm", nullptr, nullptr, "ansi", false, false},
        {"xterm", nullptr, nullptr, "rgb", false, false},
    };
    for (const auto& c : cases) {
        ColourSettings settings;
        settings.term = c.term;
        settings.colorTerm = c.colorTerm;
        settings.xtermVersion = c.xtermVersion;
        settings.brantokColors = c.brantokColors;
        settings.linuxConsole = c.linuxConsole;
        EXPECT_EQ(ColourInDoubt(ReadTermCaps(c.term), settings), c.doubt) << c.term;
    }
}

TEST(TerminalAnswers, WhatTheAnswersSay) {
    const struct {
        std::string reply;
        int identity, direct;
        std::uint16_t known;
    } cases[] = {
        {"\x1B[>41;379;0c", 41, -1, 0},
        {"\x1B[>83;40900;0c", 83, -1, 0},
        {"\x1BP1$r0;38:2::1:2:3m\x1B\\", -1, 1, 0},
        {"\x1BP1$r38;2;1;2;3m\x1B\\", -1, 1, 0},
        {"\x1BP1$r0;38;5;16m\x1B\\", -1, 0, 0},
        {"\x1BP0$r\x1B\\", -1, 0, 0},
        {"\x1B]4;6;rgb:cdcd/cdcd/0000\x07", -1, -1, 1 << 6},
        {"\x1B]4;15;rgb:ff/ff/ff\x1B\\", -1, -1, 1 << 15},
        {"\x1B]4;16;rgb:ff/ff/ff\x1B\\", -1, -1, 0},
        {"\x1B]4;1;rgb:zz/00/00\x1B\\", -1, -1, 0},
    };
    for (const auto& c : cases) {
        TerminalAnswers a;
        TakeTerminalAnswer(a, c.reply);
        EXPECT_EQ(a.identity, c.identity) << c.reply.substr(1);
        EXPECT_EQ(a.directColour, c.direct) << c.reply.substr(1);
        EXPECT_EQ(a.paletteKnown, c.known) << c.reply.substr(1);
    }
    TerminalAnswers a;
    TakeTerminalAnswer(a, "\x1B]4;6;rgb:cdcd/cdcd/0000\x07");
    EXPECT_EQ(a.palette[6], 0xCDCD00u);
    TakeTerminalAnswer(a, "\x1B]4;6;rgb:aaa/555/000\x07");
    EXPECT_EQ(a.palette[6], 0xAA5500u);
}

}  // namespace
