// Arbitrary bytes as a database file. The program is started on it once for each of a
// fixed set of short key scripts: the EDIT screen scrolled and panned through every pan
// column, the form opened on parts and walked through every field, each search, every
// report with its Sub-List in all three column arrangements panned and printed, the
// Totals Summary, help and the information screen. The search texts are taken from the
// file's own records, so that the Sub-Lists have rows to show.
//
// Nothing may crash or trip a sanitizer, no record's bytes may reach the terminal as a
// control byte (each run paints for another kind of terminal), and the program never
// ends in a run-time error (nothing fails to read). No script has a key that could save: no script reaches the
// EDIT screen's CleanUp or Add, and none types or deletes a character where the form
// could be open (a form left unchanged is never saved, whatever its record holds), so
// the file must come out byte for byte as it went in; every attempt to write, create,
// rename or erase the database or its cleanup copy is itself a failure.

#include "fuzz_platform.h"
#include "database/part_record.h"
#include "platform/print/printer.h"
#include "shell/startup.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The name part of a host path, in capitals.
std::string BaseName(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

DosError GuardDatabase(FileOp op, const char* hostPath) {
    if (op != FileOp::Create && op != FileOp::Write && op != FileOp::Commit && op != FileOp::Rename &&
        op != FileOp::Erase)
        return DosError::None;
    const std::string name = BaseName(hostPath);
    if (name == "PARTFILE.DB" || name == "PARTFILE.TMP")
        FuzzFailure("the database is written to: " + std::string(hostPath));
    return DosError::None;
}

// A search text taken from a record's field: its first characters after any leading
// blanks, as far as they are ordinary characters that a search in capitals can match
// (at most `most`); "A" when there are none.
std::string SearchText(std::string_view field, std::size_t most) {
    std::string text;
    std::size_t i = 0;
    while (i < field.size() && field[i] == ' ') ++i;
    for (; i < field.size() && text.size() < most; ++i) {
        const auto c = static_cast<unsigned char>(field[i]);
        if (c < 0x21 || c > 0x7E || (c >= 'a' && c <= 'z')) break;
        text += static_cast<char>(c);
    }
    return text.empty() ? "A" : text;
}

// A part number to look for, typed as it stands: only the characters the field editor
// takes (a lower-case letter is searched for in capitals, and so not found).
std::string TypeablePartNumber(std::string_view number) {
    std::string text;
    for (const char ch : number) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c > 0x7E) break;
        text += ch;
    }
    return text.find_first_not_of(' ') == std::string::npos ? "X" : text;
}

std::vector<PartRecord> RecordsOf(const std::uint8_t* data, std::size_t size) {
    std::vector<PartRecord> records;
    for (std::size_t at = 0; at + PartRecordSize <= size; at += PartRecordSize) {
        RecordBytes bytes;
        std::memcpy(bytes.data(), data + at, PartRecordSize);
        records.push_back(DecodeRecord(bytes));
    }
    if (records.empty()) records.emplace_back();
    return records;
}

// The scripts, each run from a fresh start. None holds F1, F5 or a letter that answers
// a prompt; F3 comes only straight after F2 (the search menu's Description search);
// every character typed comes before any key that could bring the EDIT screen back.
std::vector<std::string> Scripts(const std::vector<PartRecord>& records) {
    using namespace fuzzkeys;
    const PartRecord& first = records.front();
    const PartRecord& second = records.size() > 1 ? records[1] : first;
    const PartRecord& middle = records[records.size() / 2];

    // A Sub-List: panned to every column and back, scrolled, its help, printed, left.
    const std::string subList = Right + Right + Right + Right + Left + CtrlLeft + CtrlRight + End + PgUp +
                                PgDn + Home + Down + Up + F9 + Esc + F4 + Esc + Enter;
    // The form on the highlighted part: every field in turn, up and down, then left.
    const std::string formWalk = Enter + Up + Up + Up + Up + Up + Up + Up + Up + PgDn + Down + Down +
                                 Down + Down + Down + Down + Down + Down + F9 + Esc + Enter + F10;

    std::vector<std::string> scripts;
    // The EDIT screen: scrolled and panned to every column, the form shown on a few parts.
    scripts.push_back(PgDn + End + Right + Right + Right + Right + Up + PgUp + Left + Left + CtrlLeft +
                      CtrlRight + Home + Down + Down + PgDn + Enter + F10 + End + Enter + F10 + Home +
                      formWalk + F9 + Esc + F6 + Esc);
    // Search menu: a part number, then the form on it.
    scripts.push_back(F2 + F2 + TypeablePartNumber(middle.PartNumber.Str()) + Enter + Enter + F10);
    // Search menu: Description and Comment texts (column arrangements 1 and 3).
    scripts.push_back(F2 + F3 + SearchText(first.Description.Str(), 3) + Enter + subList);
    scripts.push_back(F2 + F4 + SearchText(second.Comment.Str(), 3) + Enter + subList);
    // Reports: the Master Parts File, Depleted Stock, the Totals Summary printed.
    scripts.push_back(F4 + Enter + Esc + F10);
    scripts.push_back(F4 + Down + Enter + subList + F10);
    scripts.push_back(F4 + Up + Enter + F4 + F9 + Esc + Enter + F10);
    // Reports: each Selected Field (Supplier #2 in arrangement 2), and Description.
    const std::string fieldTexts[] = {
        SearchText(first.Location.Str(), 2), SearchText(first.Supplier1.Str(), 3),
        SearchText(second.Supplier2.Str(), 3), SearchText(second.Comment.Str(), 3)};
    for (int field = 0; field < 4; ++field) {
        std::string script = F4 + Down + Down + Enter;
        for (int k = 0; k < field; ++k) script += Down;
        scripts.push_back(script + Enter + fieldTexts[field] + Enter + subList + F10 + F10);
    }
    scripts.push_back(F4 + Down + Down + Down + Enter + SearchText(middle.Description.Str(), 2) + Enter +
                      subList + F10);
    return scripts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string dir = FreshDirectory("brantok-database-fuzz");
    const std::string path = dir + "/PARTFILE.DB";
    const std::string before(reinterpret_cast<const char*>(data), size);
    std::ofstream(path, std::ios::binary).write(before.data(), static_cast<std::streamsize>(size));

    const std::vector<std::string> scripts = Scripts(RecordsOf(data, size));
    for (std::size_t i = 0; i < scripts.size(); ++i) {
        // Each run on another kind of terminal: UTF-8, ASCII or ISO-8859-15, 16 or 24-bit colour,
        // the Linux console's cursor.
        PaintStyle terminal;
        const std::size_t set = i / 2 % 3;
        terminal.charset = set == 0 ? Charset::Utf8 : set == 1 ? Charset::Ascii : Charset::Latin9;
        terminal.trueColour = i % 3 == 0;
        terminal.linuxConsole = i % 4 == 1;
        SetFuzzTerminal(terminal);
        ResetProgramState();
        SetPrinterDestinationForTest(dir + "/printer.out");
        FuzzKeyboard keyboard;
        keyboard.keys = scripts[i];
        UseFuzzPlatform(keyboard, GuardDatabase);
        const ProgramResult result = RunProgram(path);
        if (result.runtimeError) FuzzFailure("run-time error " + std::to_string(result.code));
    }

    bool ok = false;
    const std::string after = ReadWholeFile(path.c_str(), ok);
    if (!ok || after != before) FuzzFailure("the database file changed");
    return 0;
}
