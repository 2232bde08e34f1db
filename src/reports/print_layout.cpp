#include "reports/print_layout.h"

#include "database/short_text.h"
#include "platform/console/console.h"
#include "screen/error_boxes.h"
#include "screen/text.h"

#include <charconv>

namespace {

const char* const HeadingText =
    "   PART NUMBER      Description      Loc    $ Cost $ Price  Qty  Min Supplier #1  "
    "Supplier #2  Comment .........    Last Modified";

// A record's text at its full width: as stored, and blank-padded should a file from
// elsewhere hold a shorter one, so that the columns stay under their headings.
template <int N>
void AppendField(std::string& line, const ShortText<N>& text) {
    const std::size_t start = line.size();
    line.append(text.chars.data(), static_cast<std::size_t>(text.Length()));
    line.resize(start + N, ' ');
}

void AppendPadded(std::string& line, std::string_view text, int width) {
    if (static_cast<int>(text.size()) < width) line.append(static_cast<std::size_t>(width) - text.size(), ' ');
    line += text;
}

void AppendMoney(std::string& line, const Real48& value, int width) {
    line += FormatFixed(value.Value(), width, 2);
}

// A quantity in four columns, as FormatInt(value, 4) cut to four.
void AppendQuantity(std::string& line, std::int16_t value) {
    char digits[8];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    std::string padded;
    AppendPadded(padded, std::string_view(digits, static_cast<std::size_t>(end - digits)), 4);
    line.append(padded, 0, 4);
}

// The write and its check, repeated on Retry.
bool Checked(TextFile& file, std::string_view bytes, bool withLineEnd) {
    return RetryUntilDone([&] {
        if (withLineEnd)
            DosWriteLine(file, bytes);
        else
            DosWriteText(file, bytes);
    });
}

// The running sum in the money type: each product and each new sum rounded to it.
Real48 AddProduct(const Real48& sum, std::int16_t qty, const Real48& money) {
    const Real48 product = Real48::From(static_cast<double>(qty) * money.Value());
    return Real48::From(sum.Value() + product.Value());
}

// A money figure of the screen summary in the room left on its row: with its two
// decimals when they fit, else in whole dollars, else stars, so that a figure too wide
// for the window never runs into the next row.
std::string SummaryMoney(const Real48& value, std::size_t room) {
    const std::string exact = FormatFixed(value.Value(), 8, 2);
    if (exact.size() <= room) return exact;
    const std::string whole = FormatFixed(value.Value(), 8, 0);
    if (whole.size() <= room) return whole;
    return std::string(room, '*');
}

}  // namespace

std::string PageLine(std::string_view title, int page) {
    std::string line(1, CondensedOff);
    line += "   Page ";
    line += FormatInt(page);
    line += "      ";
    line += title;
    line += "     ---    ";
    line += TodayStamp();
    line += "\n\r";
    return line;
}

std::string ColumnHeading() { return std::string(1, CondensedOn) + HeadingText; }

std::string HeadingRule() { return std::string(3, ' ') + std::string(126, '-'); }

std::string PartLine(const PartRecord& part) {
    std::string line(3, ' ');
    AppendField(line, part.PartNumber);
    line += ' ';
    AppendField(line, part.Description);
    line += ' ';
    AppendField(line, part.Location);
    line += ' ';
    AppendMoney(line, part.Cost, 7);
    line += ' ';
    AppendMoney(line, part.Price, 7);
    line += ' ';
    AppendQuantity(line, part.Qty);
    line += ' ';
    AppendQuantity(line, part.MinQty);
    line += ' ';
    AppendField(line, part.Supplier1);
    line += ' ';
    AppendField(line, part.Supplier2);
    line += ' ';
    AppendField(line, part.Comment);
    line += ' ';
    // As stored: a part marked deleted holds only "<D>" here.
    line += part.LastModified.Str();
    return line;
}

std::string SummaryLine1(const ReportTotals& totals) {
    std::string s(1, CondensedOff);
    s += "\n\n\n   Summary .....\n";
    s += "   Total Part Numbers   : " + FormatInt(totals.recordsOutput) + "\n";
    s += "   Parts to Cleanup     : " + FormatInt(totals.partsToCleanUp) + "\n";
    s += "   Total Pages          : " + FormatInt(totals.pages);
    return s;
}

std::string SummaryLine2(const ReportTotals& totals) {
    return "   Database Filesize    : " +
           FormatInt(static_cast<long long>(totals.databaseSize) * PartRecordSize) + " Bytes";
}

std::string SummaryLine3(const ReportTotals& totals) {
    std::string s = "   Total Cost of Stock  : $" + FormatFixed(totals.costOfStock.Value(), 8, 2) + "\n";
    s += "   Total Price of Stock : $" + FormatFixed(totals.priceOfStock.Value(), 8, 2) + "\n";
    s += FormFeed;
    s += CondensedOff;
    return s;
}

bool WritePageHeader(TextFile& file, std::string_view title, std::int16_t& page, std::int16_t& line) {
    if (page > 1 && !Checked(file, std::string(1, FormFeed), false)) return false;
    if (!Checked(file, PageLine(title, page), true)) return false;
    if (!Checked(file, ColumnHeading(), true)) return false;
    if (!Checked(file, HeadingRule(), true)) return false;
    ++page;
    line = 1;
    return true;
}

bool WritePartLine(TextFile& file, const PartRecord& part) { return Checked(file, PartLine(part), true); }

bool WriteClosingLine(TextFile& file) {
    return Checked(file, std::string{FormFeed, CondensedOff}, true);
}

bool WriteReportSummary(TextFile& file, const ReportTotals& totals) {
    return Checked(file, SummaryLine1(totals), true) && Checked(file, SummaryLine2(totals), true) &&
           Checked(file, SummaryLine3(totals), true);
}

void AddToReportTotals(ReportTotals& totals, const PartRecord& part) {
    if (MarkedDeleted(part)) {
        ++totals.partsToCleanUp;
        return;
    }
    totals.costOfStock = AddProduct(totals.costOfStock, part.Qty, part.Cost);
    totals.priceOfStock = AddProduct(totals.priceOfStock, part.Qty, part.Price);
}

void ShowReportSummary(const ReportTotals& totals) {
    ConGotoXY(1, 8);
    ConClrEol();
    WriteAt("Summary .....", 3, 4);
    WriteAt("Total Records Output  : " + FormatInt(totals.recordsOutput), 3, 6);
    WriteAt("Records to Cleanup    : " + FormatInt(totals.partsToCleanUp), 3, 7);
    WriteAt("Total Pages Output    : " + FormatInt(totals.pages), 3, 8);
    WriteAt("Database Filesize     : " +
                FormatInt(static_cast<long long>(totals.databaseSize) * PartRecordSize),
            3, 9);
    // The text area is 38 columns wide; the figures start at column 28.
    constexpr std::size_t room = 38 - 27;
    WriteAt("Cost of Stock Output  : $" + SummaryMoney(totals.costOfStock, room), 3, 10);
    WriteAt("Price of Stock Output : $" + SummaryMoney(totals.priceOfStock, room), 3, 11);
}
