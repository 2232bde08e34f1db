#pragma once
// The small text utilities every screen and report uses.

#include <string>
#include <string_view>

// How Justify places a text; each is the letter that has always named it.
enum class JustifyMode : char { Left = 'L', Right = 'R', Centre = 'C' };

// Justifies text in width. Centring puts fill div 2 blanks before and (before + fill)
// mod 2 after, so the result is not always filled out to width. A text at least as long
// as width comes back unchanged. A value outside the three writes "justify error" at the
// cursor and returns the text.
std::string Justify(std::string_view text, int width, JustifyMode mode);

// Today's date as " 5-Jan-2026" / "25-Dec-2026": 11 characters.
std::string TodayStamp(std::uint64_t agoMs = 0);

void TrimRight(std::string& text);         // removes trailing blanks
void LeftAlign(std::string& text);         // moves leading blanks to the end
void BlankFill(std::string& text, int capacity);   // exactly capacity blanks
void UpperCase(std::string& text);         // a-z to A-Z, nothing else

// Numbers as the screens and reports show them: right-aligned in at least width
// characters ("  12.50" for 12.5 in 7 with 2 decimals), wider when they need more.
// A value exactly half-way between two figures is rounded away from zero, as money is.
std::string FormatFixed(double value, int width, int decimals);
std::string FormatInt(long long value, int width = 0);
// The same for a positive width, cut to its first width characters and written at `at`
// (room for width); return the end. The list rows write four figures each, at every
// start, without a string for any.
char* PutFixedCut(char* at, double value, int width, int decimals);
char* PutIntCut(char* at, long long value, int width);
