// The inputs of the start-up benchmark (bench/startup.sh), written into a directory:
//   PARTFILE.DB  the benchmarks' stock list of 3000 parts (bench_parts.h): 3000 records
//                of 115 bytes, 345,000 bytes (or the first PARTS of them);
//   parts.txt    the same parts as text for the pager to open side by side: 5000 lines
//                of 68 characters and a newline, also 345,000 bytes, each line
//                numbered at its start ("00024 ...").
//
//     make_inputs DIRECTORY [PARTS]

#include "bench_parts.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int TextLines = 5000;
constexpr int TextLineLength = 68;   // characters before the newline

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: make_inputs DIRECTORY [PARTS]\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    const int parts = argc == 3 ? std::atoi(argv[2]) : bench::StockParts;
    if (parts < 0 || parts > bench::StockParts) {
        std::fprintf(stderr, "make_inputs: PARTS is 0 to %d\n", bench::StockParts);
        return 2;
    }
    std::filesystem::create_directories(dir);
    bench::WriteStockFile((dir / "PARTFILE.DB").string(), parts);
    std::ofstream out(dir / "parts.txt", std::ios::binary | std::ios::trunc);
    for (int line = 1; line <= TextLines; ++line) {
        const PartRecord r = bench::StockPart((line - 1) % bench::StockParts);
        char text[128];
        std::snprintf(text, sizeof text, "%05d %s %s %s %s %4d", line, r.PartNumber.Str().c_str(),
                      r.Description.Str().c_str(), r.Location.Str().c_str(), r.Supplier1.Str().c_str(),
                      r.Qty);
        std::string padded = text;
        padded.resize(TextLineLength, ' ');
        out << padded << '\n';
    }
    return out ? 0 : 1;
}
