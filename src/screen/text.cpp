#include "screen/text.h"

#include "platform/console/console.h"
#include "platform/files/dos.h"
#include "platform/platform.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

std::string Justify(std::string_view text, int width, JustifyMode mode) {
    const int fill = width - static_cast<int>(text.size());
    int before = 0;
    int after = 0;
    switch (mode) {
        case JustifyMode::Left:
            after = fill;
            break;
        case JustifyMode::Right:
            before = fill;
            break;
        case JustifyMode::Centre:
            before = fill / 2;
            after = (before + fill) % 2;
            break;
        default:
            ConWrite("justify error");
            return std::string(text);
    }
    std::string result;
    if (before > 0) result.append(static_cast<std::size_t>(before), ' ');
    result += text;
    if (after > 0) result.append(static_cast<std::size_t>(after), ' ');
    return result;
}

namespace {
constexpr const char* Months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
}  // namespace

std::string TodayStamp(std::uint64_t agoMs) {
    int year = 0;
    int month = 1;
    int day = 1;
    Platform.GetDate(agoMs, year, month, day);
    if (month < 1 || month > 12) month = 1;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%2d-%s-%d", day, Months[month - 1], year);
    return buffer;
}

void TrimRight(std::string& text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
}

void LeftAlign(std::string& text) {
    std::size_t n = 0;
    while (n < text.size() && text[n] == ' ') ++n;
    if (n == text.size()) return;
    text.erase(0, n);
    text.append(n, ' ');
}

void BlankFill(std::string& text, int capacity) {
    text.assign(static_cast<std::size_t>(capacity > 0 ? capacity : 0), ' ');
}

void UpperCase(std::string& text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

namespace {

// True when `value` lies exactly half-way between two figures of `decimals` places. A
// finite double is m * 2^e; with m odd, value * 10^d = m * 5^d * 2^(d + e), an odd number
// times a power of two, which ends in exactly one half when d + e = -1 and never else.
bool HalfWay(double value, int decimals) {
    if (!std::isfinite(value) || value == 0.0) return false;
    int e = 0;
    const double m = std::frexp(std::fabs(value), &e);   // |value| = m * 2^e, 0.5 <= m < 1
    auto odd = static_cast<std::uint64_t>(std::ldexp(m, 53));
    e -= 53;
    while ((odd & 1) == 0) {
        odd >>= 1;
        ++e;
    }
    return decimals + e == -1;
}

// Most figures lie nowhere near half a unit of their last place: for those the nearest
// whole number of such units, found in integers, is the figure (the product with the
// power of ten is off by far less than the margin below, so it rounds as the exact value
// does), and the C library's printf, the slowest part of a report, is not needed. The
// figure, unpadded, is written backwards to end just before `figureEnd` (room for 20
// characters); returns its length, or -1 for the figures near half a unit, the large
// and the odd, which are left to the C library.
int QuickFigure(double value, int decimals, char* figureEnd) {
    constexpr double Scale[] = {1, 10, 100, 1000, 10000};
    if (decimals < 0 || decimals > 4 || !std::isfinite(value) || std::fabs(value) >= 1e6) return -1;
    const double scaled = value * Scale[decimals];
    const double units = std::nearbyint(scaled);
    if (!(std::fabs(scaled - units) < 0.5 - 1e-6)) return -1;
    auto whole = static_cast<long long>(std::fabs(units));
    char* end = figureEnd;
    for (int d = 0; d < decimals; ++d) {
        *--end = static_cast<char>('0' + whole % 10);
        whole /= 10;
    }
    if (decimals > 0) *--end = '.';
    do {
        *--end = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    if (std::signbit(value)) *--end = '-';   // as the C library writes -0.00
    return static_cast<int>(figureEnd - end);
}

// The digits of an integer, with its sign, written backwards to end just before
// `figureEnd` (room for 20 characters); returns their number.
int IntFigure(long long value, char* figureEnd) {
    char* end = figureEnd;
    unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                             : static_cast<unsigned long long>(value);
    do {
        *--end = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) *--end = '-';
    return static_cast<int>(figureEnd - end);
}

// A figure right-aligned in width and cut to its first width characters, at `at`.
char* PutCut(char* at, const char* figure, int length, int width) {
    const int pad = std::max(0, width - length);
    for (int i = 0; i < width; ++i) at[i] = i < pad ? ' ' : figure[i - pad];
    return at + std::max(width, 0);
}

}  // namespace

// Rounding, money's way: to the nearest figure of `decimals` places, and a value exactly
// half-way between two of them away from zero (1.125 gives 1.13, -1.125 gives -1.13).
// "Exactly" means the value as stored: 2.675 is held a hair below the half and gives
// 2.67. The C library rounds correctly on the exact binary value but sends ties to the
// even figure, so only a tie is settled here: it has exactly one decimal more, which
// the C library writes out exactly (ending in 5); that 5 is dropped and one is carried
// into the figure before it.
std::string FormatFixed(double value, int width, int decimals) {
    char figure[24];
    const int length = QuickFigure(value, decimals, figure + sizeof figure);
    if (length >= 0) {
        std::string text(static_cast<std::size_t>(std::max(0, width - length)), ' ');
        text.append(figure + sizeof figure - length, static_cast<std::size_t>(length));
        return text;
    }
    char buffer[400];
    if (decimals < 0 || decimals > 60 || !HalfWay(value, decimals)) {
        std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, value);
        return buffer;
    }
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals + 1, value);
    std::string text = buffer;
    text.pop_back();   // the 5
    if (decimals == 0) text.pop_back();   // the decimal point
    std::size_t at = text.size();
    for (;;) {
        if (at == 0 || text[at - 1] == '-') {
            text.insert(at, 1, '1');
            break;
        }
        char& digit = text[--at];
        if (digit == '.') continue;
        if (digit != '9') {
            ++digit;
            break;
        }
        digit = '0';
    }
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    return text;
}

// As printf's "%*lld" writes it (a negative width pads on the right), without the C
// library's formatting machinery: the list's figures are written at every start.
std::string FormatInt(long long value, int width) {
    char figure[24];
    const int n = IntFigure(value, figure + sizeof figure);
    const int pad = std::max((width < 0 ? -width : width) - n, 0);
    std::string out;
    out.reserve(static_cast<std::size_t>(n + pad));
    if (width > 0) out.append(static_cast<std::size_t>(pad), ' ');
    out.append(figure + sizeof figure - n, static_cast<std::size_t>(n));
    if (width < 0) out.append(static_cast<std::size_t>(pad), ' ');
    return out;
}

char* PutFixedCut(char* at, double value, int width, int decimals) {
    char figure[24];
    const int length = QuickFigure(value, decimals, figure + sizeof figure);
    if (length >= 0) return PutCut(at, figure + sizeof figure - length, length, width);
    const std::string text = FormatFixed(value, width, decimals);
    return PutCut(at, text.data(), static_cast<int>(text.size()), width);
}

char* PutIntCut(char* at, long long value, int width) {
    char figure[24];
    const int length = IntFigure(value, figure + sizeof figure);
    return PutCut(at, figure + sizeof figure - length, length, width);
}
