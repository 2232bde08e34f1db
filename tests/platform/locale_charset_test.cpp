#include "platform/terminal/locale_charset.h"

#include "platform/console/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LocaleCharset, NamesOfLocalesAndCodesets) {
    const struct {
        const char* name;
        Charset set;
    } cases[] = {
        {"C.UTF-8", Charset::Utf8},          {"en_GB.utf8", Charset::Utf8},
        {"de_DE.UTF-8@euro", Charset::Utf8}, {".ISO-8859-1", Charset::Latin1},
        {"de_DE.iso88591", Charset::Latin1}, {"fr_FR.ISO-8859-15", Charset::Latin9},
        {"de_DE@euro", Charset::Latin9},     {".CP1252", Charset::Windows1252},
        {"x.WINDOWS-1252", Charset::Windows1252}, {"ru_RU.KOI8-R", Charset::Koi8R},
        {".ANSI_X3.4-1968", Charset::Ascii}, {"C", Charset::Ascii},
        {"POSIX", Charset::Ascii},           {"ja_JP.EUC-JP", Charset::Ascii},
        {"ru_RU.KOI8-U", Charset::Ascii},    {nullptr, Charset::Ascii},
    };
    for (const auto& c : cases) EXPECT_EQ(CharsetOfName(c.name), c.set) << (c.name ? c.name : "(none)");
}

// A letter or sign is shown as itself where the set has it, else as ?; never as a
// look-alike (Latin-9's 0xBD is œ, not ½). Box lines and arrows keep their ASCII forms
// even where the set has box lines (KOI8-R).
TEST(LocaleCharset, EachCharacterAsTheSetsOwnOrAQuestionMark) {
    const struct {
        Charset set;
        const char* cp437;
        const char* shown;
    } cases[] = {
        {Charset::Latin1, "M\x9ALLER \xF1 3\xAB\" \x82\x87\xE1\xF8", "M\xDCLLER \xB1 3\xBD\" \xE9\xE7\xDF\xB0"},
        {Charset::Latin9, "M\x9ALLER \xF1 3\xAB\" \x82\x87\xE1\xF8", "M\xDCLLER \xB1 3?\" \xE9\xE7\xDF\xB0"},
        {Charset::Windows1252, "M\x9ALLER \xF1 3\xAB\" \x9F\xE1", "M\xDCLLER \xB1 3\xBD\" \x83\xDF"},
        {Charset::Koi8R, "M\x9ALLER \xF1 3\xAB\" \xF8\xF6\xFB\xF7", "M?LLER ? 3?\" \x9C\x9F\x96\x97"},
        {Charset::Ascii, "M\x9ALLER \xF1 3\xAB\" \xE0\x01", "M?LLER ? 3?\" ??"},
    };
    const std::string furniture("\xC9\xCD\xBB\xBA\xB3\xC4\xC5\xDB\xB0\x18\x19\x1A\x1B\x10\x11\x1E\x1F\xD9\x00\xFF", 20);
    const std::string ascii = "+=+||-+##^v><><^v+  ";
    for (const auto& c : cases) {
        std::string shown, frame;
        for (const char ch : std::string(c.cp437)) shown += static_cast<char>(LocaleGlyph(c.set, static_cast<std::uint8_t>(ch)));
        for (const char ch : furniture) frame += static_cast<char>(LocaleGlyph(c.set, static_cast<std::uint8_t>(ch)));
        EXPECT_EQ(shown, c.shown) << static_cast<int>(c.set);
        EXPECT_EQ(frame, ascii) << static_cast<int>(c.set);
    }
}

// Every character of every set: one byte that is no control, and read back through the
// set it is the same character, unless it is plain ASCII (a stand-in or ?).
TEST(LocaleCharset, EveryByteShownIsTheCharacterOrPlainAscii) {
    for (const Charset set : {Charset::Ascii, Charset::Latin1, Charset::Latin9, Charset::Windows1252, Charset::Koi8R}) {
        for (int c = 0; c < 256; ++c) {
            const std::uint8_t b = LocaleGlyph(set, static_cast<std::uint8_t>(c));
            ASSERT_TRUE(b >= 0x20 && b != 0x7F) << "character " << c << " of set " << static_cast<int>(set);
            if (b >= 0x80) {
                EXPECT_EQ(LocaleCharacter(set, b), Cp437ToUnicode(static_cast<std::uint8_t>(c))) << c;
            }
        }
    }
}

}  // namespace
