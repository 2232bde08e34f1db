/*
 * Turns what is typed in the Minimum Qty, Quantity, Cost and Price rows into values in
 * CurrentPart. The entry functions pick the field, row and message; two shared loops run the
 * editor, hand the trimmed text to a lenient reader and repeat until the number is in range. A
 * non-zero quantity takes another path: the typed number is added to it and the sum clamped, so
 * nothing is refused. The key that ended the entry goes back to the form's step loop, which
 * chooses the next field from it.
 */
#include "editor/number_entry.h"

#include "editor/form_layout.h"
#include "editor/form_steps.h"
#include "platform/console/console.h"
#include "screen/error_boxes.h"
#include "screen/field_editor.h"
#include "screen/text.h"

#include <charconv>
#include <string>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view SkipLeadingBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    return text;
}

// The text as the editor shows it: exactly width characters.
std::string FitTo(std::string text, int width) {
    text.resize(static_cast<std::size_t>(width), ' ');
    return text;
}

// Edits text in the highlighted bar at the value column of row; the field is left in
// white on blue and the cursor just after it.
KeyCode EditValue(std::string& text, int width, int row) {
    ConGotoXY(ValueColumn, row);
    ConSetAttr(EditAttr);
    // The last argument lets a look-only form notice another run's save while it waits; the caller
    // then gets DatabaseChanged as the key.
    const KeyCode key = EditField(text, width, false, FormFollowsChanges());
    ConSetAttr(ValueAttr);
    return key;
}

// Writes the accepted value and clears the rest of its line (up to column 79).
void ShowValueLine(const std::string& text, int row) {
    ConSetAttr(ValueAttr);
    WriteAt(text, ValueColumn, row);
    ConClrEol();
}

KeyCode EnterWholeNumber(std::int16_t& value, int row, const char* message) {
    KeyCode key = 0;
    for (;;) {
        const std::string shown = FitTo(Justify(FormatInt(value), 4, JustifyMode::Left), 4);
        std::string text = shown;
        key = EditValue(text, 4, row);
        // Leaving before the text is read protects a value that does not fit the field: a stored
        // 12000 is not replaced by its first four characters.
        if (text == shown) break;
        // The blanks that pad the field must go first, because ReadWholeNumber takes "12  " for no
        // number and returns 0.
        TrimRight(text);
        const long long typed = ReadWholeNumber(text);
        if (typed >= 0 && typed <= 9999) {
            value = static_cast<std::int16_t>(typed);
            break;
        }
        // A refused entry such as "-5" also discards the earlier value: the loop shows 0 next, and
        // leaving that untouched stores 0.
        value = 0;
        ShowError(message, 8);
    }
    ShowValueLine(FormatInt(value), row);
    return key;
}

KeyCode EnterMoney(Real48& value, int row, const char* message) {
    KeyCode key = 0;
    for (;;) {
        std::string start = MoneyText(value);
        LeftAlign(start);
        const std::string shown = FitTo(start, 7);
        std::string text = shown;
        key = EditValue(text, 7, row);
        if (text == shown) break;
        TrimRight(text);
        const double typed = ReadDecimalNumber(text);
        if (typed >= 0.0 && typed <= 9999.99) {
            // "-0" reads as negative zero, which passes the range check; it is stored as a plain
            // zero.
            value = typed == 0.0 ? Real48{} : Real48::From(typed);
            break;
        }
        value = Real48{};
        ShowError(message, 15);
    }
    ShowValueLine(MoneyText(value), row);
    return key;
}

}  // namespace

long long ReadWholeNumber(std::string_view text) {
    text = SkipLeadingBlanks(text);
    bool negative = false;
    // One sign is taken off by hand since from_chars does not accept "+". A second sign fails the
    // digit check, so "+-5" reads as 0.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Any 18 digits fit in a long long, so the conversion below cannot overflow; longer texts read
    // as 0.
    if (text.empty() || text.size() > 18) return 0;
    for (const char c : text)
        if (!IsDigit(c)) return 0;
    long long value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return negative ? -value : value;
}

double ReadDecimalNumber(std::string_view text) {
    std::string t(SkipLeadingBlanks(text));
    if (!t.empty() && t.front() == '.') t.insert(0, 1, '0');
    // The cut comes after the zero is put in front, so ".123456" becomes "0.123456" and then
    // "0.12345".
    if (t.size() > 7) t.resize(7);

    // [+-] digits [. digits] [e [+-] digits], or [+-] . digits
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    const std::size_t numberStart = i;
    // Digits on both sides of the point count together, which lets "5." and "-.5" through but not
    // a lone sign.
    std::size_t digits = 0;
    while (i < t.size() && IsDigit(t[i])) ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && IsDigit(t[i])) ++i, ++digits;
    }
    if (digits == 0) return 0;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < t.size() && IsDigit(t[i])) ++i, ++expDigits;
        if (expDigits == 0) return 0;
    }
    // The scan must reach the end, because from_chars would stop quietly at the first bad
    // character and read "12abc" as 12.
    if (i != t.size()) return 0;
    double value = 0;
    const auto result = std::from_chars(t.data() + numberStart, t.data() + t.size(), value);
    // A well-formed number can still be too large for a double, such as "1e999"; it reads as 0.
    if (result.ec != std::errc{}) return 0;
    return negative ? -value : value;
}

std::int16_t AdjustQuantity(std::int16_t quantity, long long adjustment) {
    // Returning before the clamp keeps an out-of-range stored quantity: 12000 adjusted by 0 stays
    // 12000, but by 1 it becomes 9999.
    if (adjustment == 0) return quantity;
    long long q = quantity + adjustment;
    if (q < 0) q = 0;
    if (q > 9999) q = 9999;
    return static_cast<std::int16_t>(q);
}

KeyCode EnterMinQty() {
    return EnterWholeNumber(CurrentPart.MinQty, 13, "Minimum Quantity = 0 < Qty < 9999");
}

KeyCode EnterQty() {
    if (CurrentPart.Qty == 0)
        return EnterWholeNumber(CurrentPart.Qty, 14, "Quantity = 0 < Qty < 9999");

    ConSetAttr(ValueAttr);
    WriteAt(Justify(FormatInt(CurrentPart.Qty), 4, JustifyMode::Left) + "    Adj. " + '\xF1' + ' ', ValueColumn, 14);
    // The entry starts as a zero adjustment, so leaving it alone changes nothing. With 10 in
    // stock, "-3" gives 7 and "-15" gives 0.
    std::string text = "0    ";
    ConSetAttr(EditAttr);
    const KeyCode key = EditField(text, 5, false, FormFollowsChanges());
    ConSetAttr(ValueAttr);
    TrimRight(text);
    CurrentPart.Qty = AdjustQuantity(CurrentPart.Qty, ReadWholeNumber(text));
    ShowValueLine(FormatInt(CurrentPart.Qty), 14);
    return key;
}

KeyCode EnterCost() { return EnterMoney(CurrentPart.Cost, 15, "Cost =  0.00 < Cost < 9999.99"); }

KeyCode EnterPrice() { return EnterMoney(CurrentPart.Price, 16, "Price =  0.00 < Price < 9999.99"); }
