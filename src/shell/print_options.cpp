/*
 * Two commands that take a print file: one hands it to the print helper to become a PDF, the other
 * decodes it here and writes UTF-8 to standard output. Both return 2 for a wrong number of
 * operands, 1 for a failure and 0 for success.
 */
#include "shell/print_options.h"

#include "platform/console/cp437.h"
#include "platform/host/host_file.h"
#include "platform/print/print_contract.h"
#include "platform/print/print_helper.h"
#include "shell/option_table.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

int RunPdf(const std::vector<std::string>& args) {
    if (args.empty() || args.size() > 2) {
        std::fprintf(stderr, "usage: %s\n", CommandUsage("--pdf").c_str());
        return 2;
    }
    const std::string& input = args[0];
    const std::string output = args.size() == 2 ? args[1] : PdfNameBeside(input);
    const std::string helper = PrintHelperPath();
    if (helper.empty()) {
        std::fprintf(stderr, "brantok: cannot make a PDF: the print helper brantok-print is not installed\n");
        return 1;
    }
    const int code = RunPrintHelper(helper, {std::string(HelperPdf), HelperFileName(input), HelperFileName(output)});
    if (code == 0) return 0;
    // Only a negative code means the helper did not start; a positive one becomes status 1 with no
    // message from here.
    if (code < 0) std::fprintf(stderr, "brantok: cannot start %s\n", PrintableText(helper).c_str());
    return 1;
}

int RunText(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: %s\n", CommandUsage("--text").c_str());
        return 2;
    }
    std::string bytes;
    if (const int error = ReadHostFile(args[0], bytes); error != 0) {
        std::fprintf(stderr, "brantok: cannot read %s: %s\n", PrintableText(args[0]).c_str(), std::strerror(error));
        return 1;
    }
    const std::string text = PrintFileAsText(bytes);
    // Output is buffered, so a full disk may show only at the flush; without it the command could
    // return 0 for lost text.
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "brantok: cannot write the text: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}

std::string PrintFileAsText(const std::string& bytes) {
    std::string text;
    bool lineHasText = false;
    for (const char b : bytes) {
        switch (b) {
            case CondensedOn:
            case CondensedOff:
            case '\r': break;
            case FormFeed:
                // A form feed ends a line only if one is open: "A\fB" and "A\n\fB" both give
                // "A\nB", so a page break adds no empty line.
                if (lineHasText) text += '\n';
                lineHasText = false;
                break;
            case '\n':
                text += '\n';
                lineHasText = false;
                break;
            default:
                text += Cp437ToUtf8(static_cast<std::uint8_t>(b));
                lineHasText = true;
                break;
        }
    }
    return text;
}

std::string PdfNameBeside(const std::string& printFile) {
    const std::size_t slash = printFile.find_last_of('/');
    const std::size_t dot = printFile.rfind('.');
    // A dot counts only inside the last path component and not as its first character:
    // "out.d/MASTER" gives "out.d/MASTER.pdf", and "out/.lst" gives "out/.lst.pdf".
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    return (hasExtension ? printFile.substr(0, dot) : printFile) + ".pdf";
}
