#pragma once
// Length-counted texts and the small text utilities every screen and report uses.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// A text of up to N single-byte characters as it lies in a record: a length byte and
// N character bytes, of which only `length` are significant. The bytes beyond the
// length are kept exactly as they were read, so a record read and written back is
// unchanged there. A length byte above N (from other software) reads as N.
template <int N>
struct ShortText {
    std::uint8_t length = 0;
    std::array<char, N> chars{};

    static constexpr int Capacity = N;

    int Length() const { return length > N ? N : length; }
    std::string Str() const { return std::string(chars.data(), static_cast<std::size_t>(Length())); }
    // Sets the text (cut to N); bytes beyond the new length stay as they were.
    void Assign(std::string_view text) {
        const std::size_t n = text.size() > N ? N : text.size();
        for (std::size_t i = 0; i < n; ++i) chars[i] = text[i];
        length = static_cast<std::uint8_t>(n);
    }
    bool operator==(std::string_view text) const { return Str() == text; }
};

// Justifies text in width: 'L' left, 'R' right, 'C' centred (upper or lower case).
// Centring puts fill div 2 blanks before and (before + fill) mod 2 after, so the result
// is not always filled out to width. A text at least as long as width comes back
// unchanged. Another mode writes "justify error" at the cursor and returns the text.
std::string Justify(std::string_view text, int width, char mode);

// Today's date as " 5-Jan-2026" / "25-Dec-2026": 11 characters.
std::string TodayStamp();

// True when a file or directory of that name exists; a name with "?" or "*" never does.
bool FileExists(std::string_view name);

void TrimRight(std::string& text);         // removes trailing blanks
void LeftAlign(std::string& text);         // moves leading blanks to the end
void BlankFill(std::string& text, int capacity);   // exactly capacity blanks
void UpperCase(std::string& text);         // a-z to A-Z, nothing else

// The current drive, 1 for A:, 3 for C:.
int CurrentDrive();

// Numbers as the screens and reports show them: right-aligned in at least width
// characters ("  12.50" for 12.5 in 7 with 2 decimals), wider when they need more.
std::string FormatFixed(double value, int width, int decimals);
std::string FormatInt(long long value, int width = 0);
