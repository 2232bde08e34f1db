// Arbitrary bytes as a database file: loaded, listed in every column, opened on the form,
// searched and printed. Nothing may crash or trip a sanitizer, and no part may be lost.
// The file mostly comes out as it went in, but not always: on a record from other
// software the form's checks (an out-of-range quantity's box takes a key) can let the
// script's keys reach the form's save, which rewrites that record in place.

#include "fuzz_platform.h"
#include "shell/startup.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

std::string Script() {
    using namespace fuzzkeys;
    return PgDn + End + Up + Right + Right + Right + Right + CtrlLeft + Home + Down +
           Enter + F10 +                          // the form, left without a change
           F2 + F3 + "A" + Enter + Enter +        // a Description search, back on a part
           F2 + F4 + "E" + Enter + CtrlRight + F10 +   // a Comment search
           F4 + Enter + " " +                     // the Master Parts File printed
           Down + Enter + " " + Enter +           // Depleted Stock, then its Sub-List
           F4 + " " + F10 +                       // the Sub-List printed
           Down + Down + Down + Down + Enter + F4 + F10 +   // the Totals window, printed
           F10 + F6 + " " + F9 + " " + F10;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    EnterFreshDirectory("brantok-database-fuzz-" + std::to_string(getpid()));
    {
        std::ofstream("PARTFILE.DB", std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                             static_cast<std::streamsize>(size));
    }
    setenv("BRANTOK_PRINTER", "printer.out", 1);
    ResetProgramState();
    UseFuzzPlatform(Script());
    RunProgram("");
    std::ifstream in("PARTFILE.DB", std::ios::binary);
    const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (after.size() / 115 < size / 115) std::abort();
    return 0;
}
