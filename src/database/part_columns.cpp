/*
 * Converts single fields of a part record to CSV cell text and back. ColumnText and PutColumn are
 * the two directions, each a switch over the column number that hands the work to a helper for
 * texts, whole numbers or money. Reading goes through checks first and stores last, so a refused
 * value leaves the record as it was and comes back as a fault wording. Both directions must stay
 * matched: what one adds, such as the leading apostrophe, the other takes away.
 */
#include "database/part_columns.h"

#include "platform/console/cp437.h"
#include "screen/text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

// Indexed by PartColumn, so the names must stand in the order of that enum. A missing name would
// leave a null pointer at the end, which FindColumn would then compare against.
const std::array<const char*, ColumnCount> ColumnNames = {
    "Part Number", "Description", "Supplier #1", "Supplier #2", "Comment", "Location",
    "Qty",         "Min Qty",     "Cost",        "Price",       "Last Modified", "Deleted"};

// The match is exact, letter case and blanks included: "Qty" gives 6, "qty" gives -1.
int FindColumn(std::string_view name) {
    for (int i = 0; i < ColumnCount; ++i)
        if (name == ColumnNames[static_cast<std::size_t>(i)]) return i;
    return -1;
}

namespace {

// The number a whole text stands for, read exactly as the import reads it.
bool ParseDecimal(std::string_view text, double& value) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    // Both tests are needed: "12x" parses without an error but stops before the end. The fixed
    // format also refuses exponents such as "1e3".
    return ec == std::errc{} && ptr == end;
}

// Negative zero equals 0.0 too, so "-0" is stored with the same bytes as a plain zero.
Real48 MoneyFrom(double value) { return value == 0.0 ? Real48{} : Real48::From(value); }

template <int N>
std::string TextOf(const ShortText<N>& text) {
    std::string s = text.Str();
    TrimRight(s);
    return Cp437ToUtf8(s);
}

// A negative value is the -1 that ToCp437 reports for a broken sequence.
std::string CodePointText(long cp) {
    if (cp < 0) return "a byte that is not UTF-8";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "U+%04lX", cp);
    return std::string("a character code page 437 has not (") + buffer + ")";
}

template <int N>
bool PutText(ShortText<N>& field, std::string_view value, bool leftAlign, std::string& fault) {
    std::string text;
    long bad = 0;
    if (!ToCp437(value, text, bad)) {
        fault = CodePointText(bad);
        return false;
    }
    if (leftAlign) LeftAlign(text);
    TrimRight(text);
    // Measured after conversion and trimming: a character counts once however many bytes it had in
    // UTF-8, and trailing blanks never make a text too long.
    if (text.size() > static_cast<std::size_t>(N)) {
        fault = "longer than " + std::to_string(N) + " characters";
        return false;
    }
    UpperCase(text);
    text.resize(static_cast<std::size_t>(N), ' ');
    field.Assign(text);
    return true;
}

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool PutWhole(std::int16_t& field, std::string_view value, std::string& fault) {
    value = Trimmed(value);
    if (value.empty()) {
        field = 0;
        return true;
    }
    // from_chars takes a minus but no plus. A lone "+" leaves nothing to parse, which the error
    // code below catches, since the end pointer alone would look right.
    if (value.front() == '+') value.remove_prefix(1);
    long long n = 0;
    const char* end = value.data() + value.size();
    const auto [ptr, ec] = std::from_chars(value.data(), end, n);
    // An overflow is let through here, so that a number of thirty digits is reported as out of
    // range and not as no number.
    if (ptr != end || (ec != std::errc{} && ec != std::errc::result_out_of_range)) {
        fault = "not a whole number";
        return false;
    }
    if (ec == std::errc::result_out_of_range || n < 0 || n > 9999) {
        fault = "outside 0 to 9999";
        return false;
    }
    field = static_cast<std::int16_t>(n);
    return true;
}

bool PutMoney(Real48& field, std::string_view value, bool decimalComma, std::string& fault) {
    value = Trimmed(value);
    if (value.empty()) {
        field = Real48{};
        return true;
    }
    std::string text(value);
    // A point still counts as the decimal sign, so "12.5" is read either way. Thousands separators
    // are not taken: "1.234,5" becomes "1.234.5" and is refused.
    if (decimalComma)
        for (char& c : text)
            if (c == ',') c = '.';
    if (text.front() == '+') text.erase(0, 1);
    // ".5" reads as 0.5, as the form reads it.
    if (!text.empty() && text.front() == '.') text.insert(0, "0");
    else if (text.size() > 1 && text[0] == '-' && text[1] == '.') text.insert(1, "0");
    double number = 0;
    if (!ParseDecimal(text, number)) {
        fault = "not a number";
        return false;
    }
    // Written as a negated range because from_chars accepts "nan", for which every comparison is
    // false.
    if (!(number >= 0.0 && number <= 9999.99)) {
        fault = "outside 0.00 to 9999.99";
        return false;
    }
    field = MoneyFrom(number);
    return true;
}

}  // namespace

bool ToCp437(std::string_view utf8, std::string& out, long& bad) {
    out.clear();
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        const std::size_t length = Utf8Character(utf8, i, cp);
        // The position cannot advance by a length of 0, so the loop has to end here. `out` keeps
        // what was converted so far.
        if (length == 0) {
            bad = -1;
            return false;
        }
        i += length;
        const int c = UnicodeToCp437(cp);
        if (c < 0) {
            bad = static_cast<long>(cp);
            return false;
        }
        out += static_cast<char>(c);
    }
    return true;
}

namespace {

// Whole cents, written with no more decimals than they need: "12", "12.5", "12.34".
std::string CentsText(long long cents) {
    const bool negative = cents < 0;
    // Subtracting in unsigned arithmetic gives the magnitude even of the lowest long long, which
    // has no positive counterpart.
    unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(cents) : static_cast<unsigned long long>(cents);
    const unsigned fraction = static_cast<unsigned>(magnitude % 100);
    std::string text = (negative ? "-" : "") + std::to_string(magnitude / 100);
    if (fraction != 0) {
        text += '.';
        text += static_cast<char>('0' + fraction / 10);
        // The tens digit is always written, the last one only when it counts: 1205 gives "12.05",
        // 1250 gives "12.5".
        if (fraction % 10 != 0) text += static_cast<char>('0' + fraction % 10);
    }
    return text;
}

}  // namespace

std::string MoneyCsvText(const Real48& value) {
    const double v = value.Value();
    if (v == 0.0) return "0";
    // Most money is whole cents: below a thousand million a Real48's steps are finer than
    // half a cent, so the cents that give back the bytes are the fewest digits that do.
    if (std::fabs(v) < 1e9) {
        const long long cents = std::llround(v * 100);
        // 0.125 fails this test: it rounds to 13 cents, and 0.13 has other bytes. The loop below
        // then finds "0.125" at three decimals.
        if (MoneyFrom(static_cast<double>(cents) / 100) == value) return CentsText(cents);
    }
    // Room for any finite double: up to 309 digits, sign, point, sixty decimals and the closing
    // zero.
    char buffer[400];
    // Every Real48 is exact in a double, so some number of decimals always gives the
    // bytes back for a Real48 in its usual form.
    for (int decimals = 0; decimals <= 60; ++decimals) {
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
        double back = 0;
        if (ParseDecimal(buffer, back) && MoneyFrom(back) == value) return buffer;
    }
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    return buffer;
}

// Must name the same columns that ColumnText passes through FormulaSafe. PutColumn drops an
// apostrophe only for these, so a mismatch would gain or lose one on a round trip.
bool IsTextColumn(int column) {
    switch (column) {
        case ColumnPartNumber:
        case ColumnDescription:
        case ColumnSupplier1:
        case ColumnSupplier2:
        case ColumnComment:
        case ColumnLocation:
        case ColumnLastModified: return true;
        default: return false;
    }
}

std::string FormulaSafe(std::string text) {
    if (!text.empty() && std::string_view("=+-@\t\r'").find(text.front()) != std::string_view::npos)
        text.insert(text.begin(), '\'');
    return text;
}

std::string_view WithoutFormulaEscape(std::string_view text) {
    if (!text.empty() && text.front() == '\'') text.remove_prefix(1);
    return text;
}

std::string ColumnText(const PartRecord& r, int column) {
    switch (column) {
        case ColumnPartNumber: return FormulaSafe(TextOf(r.PartNumber));
        case ColumnDescription: return FormulaSafe(TextOf(r.Description));
        case ColumnSupplier1: return FormulaSafe(TextOf(r.Supplier1));
        case ColumnSupplier2: return FormulaSafe(TextOf(r.Supplier2));
        case ColumnComment: return FormulaSafe(TextOf(r.Comment));
        case ColumnLocation: return FormulaSafe(TextOf(r.Location));
        case ColumnQty: return std::to_string(r.Qty);
        case ColumnMinQty: return std::to_string(r.MinQty);
        case ColumnCost: return MoneyCsvText(r.Cost);
        case ColumnPrice: return MoneyCsvText(r.Price);
        // Taken without TextOf, so trailing blanks of the stamp are kept, as PutColumn stores it
        // untrimmed.
        case ColumnLastModified: return FormulaSafe(Cp437ToUtf8(r.LastModified.Str()));
        case ColumnDeleted: return MarkedDeleted(r) ? "yes" : "";
        default: return "";
    }
}

bool PutColumn(PartRecord& r, int column, std::string_view value, bool decimalComma, std::string& fault) {
    // Removed before the length checks, so the escape does not use up a character of the field.
    if (IsTextColumn(column)) value = WithoutFormulaEscape(value);
    switch (column) {
        case ColumnPartNumber: return PutText(r.PartNumber, value, true, fault);
        case ColumnDescription: return PutText(r.Description, value, false, fault);
        case ColumnSupplier1: return PutText(r.Supplier1, value, false, fault);
        case ColumnSupplier2: return PutText(r.Supplier2, value, false, fault);
        case ColumnComment: return PutText(r.Comment, value, false, fault);
        case ColumnLocation: return PutText(r.Location, value, false, fault);
        case ColumnQty: return PutWhole(r.Qty, value, fault);
        case ColumnMinQty: return PutWhole(r.MinQty, value, fault);
        case ColumnCost: return PutMoney(r.Cost, value, decimalComma, fault);
        case ColumnPrice: return PutMoney(r.Price, value, decimalComma, fault);
        case ColumnLastModified: {
            std::string text;
            long bad = 0;
            if (!ToCp437(value, text, bad)) {
                fault = CodePointText(bad);
                return false;
            }
            if (text.size() > 11) {
                fault = "longer than 11 characters";
                return false;
            }
            r.LastModified.Assign(text);
            return true;
        }
        case ColumnDeleted: {
            const std::string_view v = Trimmed(value);
            if (v.empty() || v == "yes" || v == "Yes" || v == "YES") return true;
            fault = "neither \"yes\" nor empty";
            return false;
        }
        default: fault = "unknown column"; return false;
    }
}

bool NormalPartNumber(std::string_view utf8, std::string& cp437) {
    PartRecord r;
    std::string fault;
    // A scratch record sends the text through the same steps as an import, so both give the same
    // bytes for one number.
    if (!PutText(r.PartNumber, utf8, true, fault)) {
        // Too long is still a part number for matching; only the characters matter here.
        long bad = 0;
        // Converting again tells the two failures apart. An overlong number comes back uncut and
        // so matches no stored one.
        if (!ToCp437(utf8, cp437, bad)) return false;
        LeftAlign(cp437);
        UpperCase(cp437);
        return true;
    }
    cp437 = r.PartNumber.Str();
    return true;
}

// The widths must equal those of the fields, so that a column never filled holds the same blanks
// PutText stores for an empty value.
PartRecord BlankRecord() {
    PartRecord r;
    r.PartNumber.Assign(std::string(16, ' '));
    r.Description.Assign(std::string(16, ' '));
    r.Supplier1.Assign(std::string(12, ' '));
    r.Supplier2.Assign(std::string(12, ' '));
    r.Comment.Assign(std::string(20, ' '));
    r.Location.Assign(std::string(5, ' '));
    return r;
}
