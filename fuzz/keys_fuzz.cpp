// Arbitrary key streams driving the whole program over a small database. Nothing may
// crash or trip a sanitizer, the EDIT screen never waits with a window left open (checked
// by the fuzz platform), and the database is always a whole number of records.

#include "database/part_record.h"
#include "fuzz_platform.h"
#include "shell/startup.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// The keys a byte stands for: mostly the ones the screens act on, so that the fuzzer
// spends its time inside the program rather than on refused keys.
const std::string& KeyFor(std::uint8_t b) {
    using namespace fuzzkeys;
    static const std::string table[] = {
        F1, F2, F3, F4, F5, F6, F9, F10, Up, Down, Left, Right, PgUp, PgDn, Home, End,
        CtrlRight, CtrlLeft, Ins, Del, Enter, Esc, Backspace, "A", "R", "Y", "N", "-",
        ".", "0", "5", "9", " ", "a", "B", "x", "Z", "1", "7", "P", "\x82", "\t"};
    return table[b % (sizeof table / sizeof table[0])];
}

void WriteSmallDatabase() {
    std::ofstream out("PARTFILE.DB", std::ios::binary);
    const char* descriptions[] = {"BIG SPRING 10MM", "SPRINGS", "WASHER", "BOLT M6", "NUT"};
    for (int i = 0; i < 25; ++i) {
        PartRecord r;
        std::string number = "P" + std::to_string(100 + i * 7 % 50);
        number.resize(16, ' ');
        r.PartNumber.Assign(number);
        std::string d = descriptions[i % 5];
        d.resize(16, ' ');
        r.Description.Assign(d);
        r.Supplier1.Assign(std::string(12, 'S'));
        r.Supplier2.Assign("ACME        ");
        r.Comment.Assign(i % 3 ? "KEEP DRY            " : "SPARE               ");
        r.Location.Assign("A1   ");
        r.Cost = Real48::From(i * 1.25);
        r.Price = Real48::From(i * 2.5);
        r.Qty = static_cast<std::int16_t>(i % 4);
        r.MinQty = 2;
        r.LastModified.Assign(i == 3 ? "<D>" : " 1-Mar-2026");
        const RecordBytes bytes = EncodeRecord(r);
        out.write(reinterpret_cast<const char*>(bytes.data()), PartRecordSize);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 400) return 0;
    EnterFreshDirectory("brantok-keys-fuzz-" + std::to_string(getpid()));
    WriteSmallDatabase();
    setenv("BRANTOK_PRINTER", "printer.out", 1);
    std::string keys;
    for (std::size_t i = 0; i < size; ++i) keys += KeyFor(data[i]);
    ResetProgramState();
    UseFuzzPlatform(keys);
    RunProgram("");
    std::error_code ec;
    const auto bytes = std::filesystem::file_size("PARTFILE.DB", ec);
    if (ec || bytes % PartRecordSize != 0) std::abort();
    return 0;
}
