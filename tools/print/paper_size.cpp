#include "paper_size.h"

#include <paper.h>

#include <cstdlib>

namespace {

constexpr PaperSize A4{595.276, 841.89};

}  // namespace

bool NamedPaperSize(const std::string& name, PaperSize& size) {
    paperinit();
    const struct paper* p = paperinfo(name.c_str());
    if (p) size = PaperSize{paperpswidth(p), paperpsheight(p)};
    paperdone();
    return p != nullptr;
}

PaperSize SystemPaperSize(std::string& name) {
    // libpaper answers Letter when nothing is set; here nothing set means A4.
    paperinit();
    char* system = systempapername();
    paperdone();
    name = system ? system : "a4";
    std::free(system);
    PaperSize size = A4;
    NamedPaperSize(name, size);
    return size;
}
