// brantok --labels [DATABASE [PART ...]]: shelf labels of parts, as PDF to the printer.
//
// The parts are chosen here and sent as lines of text to the print helper, which draws
// the labels with their barcodes (platform/print/label_sheets.h); the helper's PDF goes
// where BRANTOK_PRINTER says: a .pdf file, a command, or the spooler when it is unset.

#include "database/export_parts.h"
#include "database/open_database.h"
#include "database/part_columns.h"
#include "database/part_index.h"
#include "platform/files/dos.h"
#include "platform/host/host_file.h"
#include "platform/print/label_sheets.h"
#include "platform/print/print_contract.h"
#include "platform/print/print_helper.h"
#include "platform/print/printer.h"
#include "reports/report_menu.h"
#include "reports/sub_list.h"
#include "shell/data_commands.h"
#include "shell/option_table.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

constexpr int LabelsPrinted = 0, LabelsMissing = 1, LabelsBadUse = 2;

struct LabelRequest {
    std::vector<std::string> operands;   // the database, then the part numbers
    std::string location;
    bool byLocation = false;
    std::optional<std::string> layout;   // as given: an empty one is a wrong one
    std::optional<std::string> skip;
};

// The command line of --labels, read by the option table; false (with the exit status
// in `status`) for a use it refuses.
bool ReadRequest(const std::vector<std::string>& args, LabelRequest& request, int& status) {
    CommandArguments read;
    if (!ReadCommandArguments("--labels", args, read)) {
        status = read.status;
        return false;
    }
    status = LabelsBadUse;
    request.operands = read.operands;
    if (const std::string* location = read.Option("--location")) {
        request.location = *location;
        request.byLocation = true;
    }
    if (const std::string* layout = read.Option("--layout")) request.layout = *layout;
    if (const std::string* skip = read.Option("--skip")) request.skip = *skip;
    if (request.byLocation && request.operands.size() > 1) {
        TellError("--labels takes part numbers or --location, not both");
        return false;
    }
    if (request.layout && FindLabelLayout(*request.layout) == nullptr) {
        TellError("unknown label layout " + *request.layout + " (" + LabelLayoutNames() + ")");
        return false;
    }
    return true;
}

LabelFields LabelOf(const PartRecord& part) {
    return {ColumnText(part, ColumnPartNumber), ColumnText(part, ColumnDescription), ColumnText(part, ColumnLocation),
            ColumnText(part, ColumnSupplier1)};
}

// The form's part number of a record: its 16 characters, blank-padded.
std::string NumberOf(const PartRecord& part) {
    std::string number = part.PartNumber.Str();
    number.resize(16, ' ');
    return number;
}

// The parts to label, in part-number order; the names that are not on file (or only
// marked deleted) are told, one line each, and make `missing` true.
std::vector<const PartRecord*> ChooseParts(const std::vector<PartRecord>& records, const LabelRequest& request,
                                           bool& missing) {
    std::vector<const PartRecord*> live;
    for (const PartRecord& r : records)
        if (!MarkedDeleted(r)) live.push_back(&r);
    std::stable_sort(live.begin(), live.end(), [](const PartRecord* a, const PartRecord* b) {
        return ComparePartNumbers(a->PartNumber, b->PartNumber) < 0;
    });
    std::vector<const PartRecord*> chosen;
    if (request.byLocation) {
        std::string text;
        long bad = 0;
        if (ToCp437(request.location, text, bad))
            text = SearchTextOf(text);
        else
            text.clear();   // a character code page 437 lacks: in no location
        for (const PartRecord* r : live)
            if (!text.empty() && PartMatches(*r, MatchKind::Location, text)) chosen.push_back(r);
        return chosen;
    }
    if (request.operands.size() <= 1) return live;
    for (std::size_t i = 1; i < request.operands.size(); ++i) {
        const std::string& name = request.operands[i];
        // A name longer than the field names no part, not the one it begins with.
        // (An empty `number` matches no record: theirs are 16 characters.)
        std::string number;
        if (NormalPartNumber(name, number) && number.size() <= 16)
            number.resize(16, ' ');
        else
            number.clear();
        const PartRecord* found = nullptr;
        for (const PartRecord* r : live)
            if (NumberOf(*r) == number) found = found ? found : r;
        if (found) {
            chosen.push_back(found);
            continue;
        }
        bool deleted = false;
        for (const PartRecord& r : records) deleted = deleted || (MarkedDeleted(r) && NumberOf(r) == number);
        TellError("part " + name + (deleted ? " is marked deleted" : " is not on file") + ": no label");
        missing = true;
    }
    std::stable_sort(chosen.begin(), chosen.end(), [](const PartRecord* a, const PartRecord* b) {
        return ComparePartNumbers(a->PartNumber, b->PartNumber) < 0;
    });
    return chosen;
}

// The helper's arguments for the labels, the output (a PDF file, "-" or the spooler)
// put at the end by the caller.
std::vector<std::string> HelperArguments(const std::string& helper, const LabelRequest& request) {
    std::vector<std::string> args{helper, std::string(HelperLabels), std::string(HelperTitleOption), "labels"};
    if (request.layout) args.insert(args.end(), {std::string(HelperLayoutOption), *request.layout});
    if (request.skip) args.insert(args.end(), {std::string(HelperSkipOption), *request.skip});
    return args;
}

int Print(const std::string& lines, const LabelRequest& request) {
    const PrinterChoice printer = ChosenPrinter();
    if (printer.kind == PrinterChoice::Kind::None) {
        TellError("no labels printed: BRANTOK_PRINTER is empty, which is no printer");
        return LabelsMissing;
    }
    if (printer.kind == PrinterChoice::Kind::File) {
        TellError("no labels printed: labels are PDF, and " + printer.path +
                  " takes print files; set BRANTOK_PRINTER to a .pdf file or a |command, or unset it for the spooler");
        return LabelsMissing;
    }
    const std::string helper = PrintHelperPath();
    if (helper.empty()) {
        TellError("cannot print labels: the print helper brantok-print is not installed");
        return LabelsMissing;
    }
    std::vector<std::string> args = HelperArguments(helper, request);
    std::string pdf;
    int code = 0;
    if (printer.kind == PrinterChoice::Kind::Spooler) {
        args.push_back(std::string(HelperSpoolOption));
        code = RunWithInput(args, lines, nullptr);
    } else if (printer.kind == PrinterChoice::Kind::PdfFile) {
        args.push_back(HelperFileName(printer.path));
        code = RunWithInput(args, lines, nullptr);
    } else {
        args.push_back(std::string(HelperStandardInput));
        code = RunWithInput(args, lines, &pdf);
    }
    // A --skip past the sheet, which only the helper knows when it picks the sheet.
    if (code == HelperExitStatus(HelperExit::Usage)) return LabelsBadUse;   // it has said why
    if (code != 0) {
        TellError(code < 0 ? "cannot start " + helper : std::string("no labels printed"));
        return LabelsMissing;
    }
    if (printer.kind != PrinterChoice::Kind::Command) return LabelsPrinted;
    code = RunWithInput(printer.command, pdf, nullptr);
    if (code == 0) return LabelsPrinted;
    TellError(code < 0 ? "cannot start the printer command " + printer.command[0]
                       : "no labels printed: the printer command " + printer.command[0] + " failed (exit status " +
                             std::to_string(code) + ")");
    return LabelsMissing;
}

}  // namespace

int RunLabels(const std::vector<std::string>& args) {
    LabelRequest request;
    if (int status = 0; !ReadRequest(args, request, status)) return status;
    SettleDatabasePath(request.operands.empty() ? "" : request.operands[0]);
    const std::string file = HostRealPathOf(DatabasePath);
    std::string bytes;
    if (const int error = ReadHostFile(file, bytes); error != 0) {
        TellError((file.empty() ? DatabasePath : file) + ": " + std::strerror(error));
        return LabelsMissing;
    }
    const std::vector<PartRecord> records = RecordsOfFile(bytes);
    bool missing = false;
    const std::vector<const PartRecord*> parts = ChooseParts(records, request, missing);
    if (parts.empty()) {
        TellError(request.byLocation ? "no part at location " + request.location + ": no labels printed"
                                     : std::string("no parts to label: no labels printed"));
        return LabelsMissing;
    }
    std::string lines;
    for (const PartRecord* part : parts) lines += LabelLine(LabelOf(*part)) + '\n';
    const int printed = Print(lines, request);
    return printed == LabelsPrinted && missing ? LabelsMissing : printed;
}
