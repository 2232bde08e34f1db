#include "screen/text.h"

#include "platform/console.h"
#include "platform/dos.h"
#include "platform/platform.h"

#include <cstdio>

std::string Justify(std::string_view text, int width, char mode) {
    const int fill = width - static_cast<int>(text.size());
    int before = 0;
    int after = 0;
    switch (mode) {
        case 'L':
        case 'l':
            after = fill;
            break;
        case 'R':
        case 'r':
            before = fill;
            break;
        case 'C':
        case 'c':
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

std::string TodayStamp() {
    int year = 0;
    int month = 1;
    int day = 1;
    Platform.GetDate(year, month, day);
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

std::string FormatFixed(double value, int width, int decimals) {
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, value);
    return buffer;
}

std::string FormatInt(long long value, int width) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%*lld", width, value);
    return buffer;
}
