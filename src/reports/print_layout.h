#pragma once
// What a print file holds: the page header, one line per part, page breaks, the closing
// line and the totals page; the figures of a report and their summary on screen.
//
// Print files are text files of CR LF lines with a few printer control bytes inside:
// SI selects and DC2 cancels condensed print, FF starts a page. The page line is printed
// at normal width, the column heading, the rule and the part lines condensed.

#include "database/part_record.h"
#include "platform/files/dos.h"
#include "platform/print/print_contract.h"

#include <cstdint>
#include <string>
#include <string_view>

constexpr int RecordsPerPage = 54;

// The figures of one report run.
struct ReportTotals {
    std::int16_t recordsOutput = 0;
    std::int16_t partsToCleanUp = 0;
    std::int16_t pages = 0;
    std::int32_t databaseSize = 0;   // in records; shown as bytes (x 115)
    Real48 costOfStock;              // sums kept in the records' own money type
    Real48 priceOfStock;
};

// The lines as they stand in the file, without their CR LF.
std::string PageLine(std::string_view title, int page);   // DC2 ... date LF CR
std::string ColumnHeading();                              // SI and 129 characters
std::string HeadingRule();                                // 3 blanks, 126 hyphens
std::string PartLine(const PartRecord& part);             // 127 characters
// The three lines of the totals page (their inner breaks are LF alone).
std::string SummaryLine1(const ReportTotals& totals);
std::string SummaryLine2(const ReportTotals& totals);
std::string SummaryLine3(const ReportTotals& totals);

// The writers: every write is checked with CheckIoError (Retry writes it again); false
// when the user chose Abort.
// A new page: FF unless it is the first, the page line, heading and rule. Then the page
// number goes up by one and the line counter starts again at 1.
bool WritePageHeader(TextFile& file, std::string_view title, std::int16_t& page, std::int16_t& line);
bool WritePartLine(TextFile& file, const PartRecord& part);
// The end of a list without a totals page: FF and DC2.
bool WriteClosingLine(TextFile& file);
bool WriteReportSummary(TextFile& file, const ReportTotals& totals);

// Counts a part read for a report: a part marked deleted as one to clean up, any other
// into the cost and price of stock.
void AddToReportTotals(ReportTotals& totals, const PartRecord& part);

// The figures in the print window's text area, in its current colours.
void ShowReportSummary(const ReportTotals& totals);
