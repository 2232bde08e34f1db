// brantok-print: the program's print helper. It turns print files into PDF and hands
// PDF jobs to the print spooler, so that the program itself needs none of the libraries
// this takes (they are loaded only while a report is printed).
//
//   brantok-print pdf [--paper NAME] [--title TEXT] INPUT OUTPUT.pdf
//       INPUT (a print file, or - for standard input) rendered as PDF into OUTPUT.pdf,
//       which is replaced in one step. Reading standard input, it first says "ready" on
//       standard output once OUTPUT can be written.
//   brantok-print spool [--dest NAME] [--title TEXT] [--paper NAME]
//       The print file on standard input printed on the spooler's default destination
//       (or NAME) as PDF. It first says "ready" on standard output when the destination
//       is found, or "offline" with the reason; then it reads the input to its end,
//       submits the job and follows it to its end. SIGTERM cancels the job.
//   brantok-print labels [--layout NAME] [--skip N] [--title TEXT] OUTPUT.pdf | - | --spool [--dest NAME]
//       Shelf labels (platform/print/label_sheets.h, one a line on standard input) as a
//       PDF into OUTPUT.pdf (replaced in one step), on standard output (-), or printed on
//       the spooler in the layout's page size, never scaled. Without --layout the sheet
//       of the system's paper size.
//   brantok-print glyphs
//       Lists the code page 437 characters the print font lacks (none, normally).
//
// Exit status: 0 done, 1 bad use or unreadable input, 2 the output cannot be written,
// 3 the spooler has no destination or does not answer, 4 the spooler refused or
// aborted the job, 5 stopped by a signal.

#include "label_render.h"
#include "paper_size.h"
#include "platform/console/cp437.h"
#include "platform/host/regular_file.h"
#include "pdf_render.h"
#include "sheet_layout.h"
#include "spooler.h"

#include "platform/print/print_contract.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Options {
    std::string mode;
    std::string paper;
    std::string title;
    std::string destination;
    std::optional<std::string> layout;   // as given: an empty one is a wrong one
    std::optional<std::string> skip;
    bool spool = false;
    std::vector<std::string> files;
};

void OnStop(int) { SpoolerStopRequested = 1; }

mode_t CurrentUmask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

void Say(const std::string& line) {
    const std::string text = line + "\n";
    [[maybe_unused]] ssize_t n = write(1, text.data(), text.size());
}

bool ParseOptions(int argc, char** argv, Options& o) {
    if (argc < 2) return false;
    o.mode = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        if (a == HelperPaperOption) {
            if (!value(o.paper)) return false;
        } else if (a == HelperTitleOption) {
            if (!value(o.title)) return false;
        } else if (a == HelperDestOption) {
            if (!value(o.destination)) return false;
        } else if (a == HelperLayoutOption) {
            if (!value(o.layout.emplace())) return false;
        } else if (a == HelperSkipOption) {
            if (!value(o.skip.emplace())) return false;
        } else if (a == HelperSpoolOption) {
            o.spool = true;
        } else {
            o.files.push_back(a);
        }
    }
    return true;
}

// The whole of a file or of standard input; false when it cannot be read, or when a
// signal stops the reading.
bool ReadAll(int fd, std::string& bytes) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            return true;
        } else if (errno != EINTR || SpoolerStopRequested) {
            return false;
        }
    }
}

// A message on standard error, its file names and texts without control bytes (the
// filter the program's own messages pass through).
void Tell(const std::string& message) {
    std::fprintf(stderr, "brantok-print: %s\n", PrintableText(message).c_str());
}

bool Paper(const Options& o, PaperSize& size) {
    std::string name = o.paper;
    if (name.empty()) {
        size = SystemPaperSize(name);
        return true;
    }
    if (NamedPaperSize(name, size)) return true;
    Tell("unknown paper size " + name);
    return false;
}

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool WriteAll(int fd, const std::string& bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += static_cast<std::size_t>(n);
    }
    return true;
}

// A PDF written to a temporary file beside its output and renamed over it when
// complete, so the output is either the old file or the whole new one. Opened before
// the work, so that an output that cannot be written is known at once.
class ReplacementFile {
public:
    ~ReplacementFile() { Drop(); }
    bool Open(const std::string& output) {
        output_ = output;
        temporary_ = output + ".XXXXXX";
        fd_ = mkstemp(temporary_.data());
        if (fd_ < 0) return Fail(std::strerror(errno));
        fchmod(fd_, 0666 & ~CurrentUmask());   // as a file made by open() would be
        return true;
    }
    // Writes the PDF and puts it in place; an empty one stands for the `error` that
    // kept it from being made.
    bool Commit(const std::string& pdf, const std::string& error = {}) {
        if (pdf.empty()) return Fail(error);
        if (!WriteAll(fd_, pdf) || fsync(fd_) != 0 || rename(temporary_.c_str(), output_.c_str()) != 0)
            return Fail(std::strerror(errno));
        close(fd_);
        fd_ = -1;
        return true;
    }
    void Drop() {
        if (fd_ < 0) return;
        close(fd_);
        unlink(temporary_.c_str());
        fd_ = -1;
    }

private:
    bool Fail(const std::string& why) {
        Tell("cannot write " + output_ + ": " + why);
        Drop();
        return false;
    }
    std::string output_;
    std::string temporary_;
    int fd_ = -1;
};

HelperExit RunPdf(const Options& o) {
    if (o.files.size() != 2) return HelperExit::Usage;
    const std::string& input = o.files[0];
    const std::string& output = o.files[1];
    PaperSize paper;
    if (!Paper(o, paper)) return HelperExit::Usage;
    ReplacementFile file;
    if (!file.Open(output)) {
        if (input == HelperStandardInput) Say(std::string(HelperOffLine));
        return HelperExit::Output;
    }
    std::string bytes;
    bool read = false;
    if (input == HelperStandardInput) {
        Say(std::string(HelperReady));
        read = ReadAll(0, bytes);
    } else {
        const int in = OpenRegularFile(input, O_RDONLY);
        if (in >= 0) {
            read = ReadAll(in, bytes);
            close(in);
        }
        if (!read) Tell("cannot read " + input + ": " + std::strerror(errno));
    }
    if (SpoolerStopRequested) return HelperExit::Stopped;
    if (!read) return HelperExit::Usage;
    std::string error;
    // The title is kept in the PDF as UTF-8: a name that is not is shown as printable.
    const std::string title =
        PrintableText(o.title.empty() ? BaseName(input == HelperStandardInput ? output : input) : o.title);
    const std::string pdf = RenderPdf(LayOutPrintFile(bytes, paper), paper, title, error);
    if (pdf.empty()) {
        Tell("cannot make a PDF of " + input + ": " + error);
        return HelperExit::Output;
    }
    return file.Commit(pdf) ? HelperExit::Done : HelperExit::Output;
}

HelperExit Outcome(SpoolResult result, const std::string& why) {
    if (!why.empty() && result != SpoolResult::Done) Tell(why);
    switch (result) {
        case SpoolResult::Done: return HelperExit::Done;
        case SpoolResult::OffLine: return HelperExit::OffLine;
        case SpoolResult::Refused: return HelperExit::Refused;
        case SpoolResult::Stopped: return HelperExit::Stopped;
    }
    return HelperExit::Refused;
}

HelperExit RunSpool(const Options& o) {
    if (!o.files.empty()) return HelperExit::Usage;
    PaperSize paper;
    if (!Paper(o, paper)) return HelperExit::Usage;
    SpoolSettings settings;
    settings.destination = o.destination;
    std::string queue;
    std::string why;
    const SpoolResult found = FindDestination(settings, queue, why);
    if (found != SpoolResult::Done) {
        Say(std::string(HelperOffLine) + " " + why);
        return Outcome(found, why);
    }
    Say(std::string(HelperReady) + " " + queue);
    std::string bytes;
    if (!ReadAll(0, bytes)) return SpoolerStopRequested ? HelperExit::Stopped : HelperExit::Usage;
    std::string error;
    const std::string pdf = RenderPdf(LayOutPrintFile(bytes, paper), paper, PrintableText(o.title), error);
    if (pdf.empty()) {
        Tell(error);
        return HelperExit::Output;
    }
    return Outcome(SubmitPdf(settings, queue, o.title.empty() ? "report" : PrintableText(o.title), pdf, why), why);
}

// The layout asked for, or the sheet of the system's paper size; nullptr, with the
// reason said, for an unknown one.
const LabelLayout* ChosenLayout(const Options& o) {
    if (!o.layout) {
        std::string paper;
        SystemPaperSize(paper);
        return &LabelLayoutForPaper(paper);
    }
    if (const LabelLayout* layout = FindLabelLayout(*o.layout)) return layout;
    Tell("unknown label layout " + *o.layout + " (" + LabelLayoutNames() + ")");
    return nullptr;
}

// The places to leave empty: 0 up to one less than a page holds.
bool SkipOf(const Options& o, const LabelLayout& layout, int& skip) {
    const int perPage = layout.columns * layout.rows;
    skip = 0;
    if (!o.skip) return true;
    bool digits = !o.skip->empty() && o.skip->size() <= 6;
    for (const char c : *o.skip) digits = digits && c >= '0' && c <= '9';
    if (digits) skip = std::stoi(*o.skip);
    if (digits && skip < perPage) return true;
    Tell("--skip " + *o.skip + ": a " + layout.name + " page has " + std::to_string(perPage) + " label" +
         (perPage == 1 ? "" : "s") + ", so 0 to " + std::to_string(perPage - 1) + " can be skipped");
    return false;
}

std::vector<LabelFields> ReadLabels(const std::string& bytes) {
    std::vector<LabelFields> labels;
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos) end = bytes.size();
        labels.push_back(ReadLabelLine(std::string_view(bytes).substr(at, end - at)));
        at = end + 1;
    }
    return labels;
}

HelperExit RunLabels(const Options& o) {
    if (o.files.size() != (o.spool ? 0U : 1U)) return HelperExit::Usage;
    const LabelLayout* layout = ChosenLayout(o);
    int skip = 0;
    if (layout == nullptr || !SkipOf(o, *layout, skip)) return HelperExit::Usage;
    std::string bytes;
    if (!ReadAll(0, bytes)) return SpoolerStopRequested ? HelperExit::Stopped : HelperExit::Usage;
    std::vector<std::string> warnings;
    std::string error;
    const std::string title = o.title.empty() ? "labels" : o.title;
    const std::string pdf = RenderLabels(ReadLabels(bytes), *layout, skip, title, warnings, error);
    for (const std::string& w : warnings) Tell(w);
    if (pdf.empty()) {
        Tell(error);
        return HelperExit::Output;
    }
    if (o.spool) {
        SpoolSettings settings;
        settings.destination = o.destination;
        // The page is the label: the printer takes it at its size, as it is.
        settings.jobOptions = {{"media", layout->media}, {"print-scaling", "none"}, {"fit-to-page", "false"}};
        std::string queue;
        std::string why;
        const SpoolResult found = FindDestination(settings, queue, why);
        if (found != SpoolResult::Done) return Outcome(found, why);
        return Outcome(SubmitPdf(settings, queue, title, pdf, why), why);
    }
    const std::string& output = o.files[0];
    if (output == HelperStandardInput) return WriteAll(1, pdf) ? HelperExit::Done : HelperExit::Output;
    ReplacementFile file;
    return file.Open(output) && file.Commit(pdf) ? HelperExit::Done : HelperExit::Output;
}

HelperExit RunGlyphs() {
    const std::vector<int> missing = MissingGlyphs();
    for (const int c : missing) std::printf("0x%02X\n", c);
    return missing.empty() ? HelperExit::Done : HelperExit::Output;
}

HelperExit Run(int argc, char** argv) {
    struct sigaction stop {};
    stop.sa_handler = OnStop;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTERM, &stop, nullptr);
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGHUP, &stop, nullptr);
    signal(SIGPIPE, SIG_IGN);
    Options o;
    if (!ParseOptions(argc, argv, o)) o.mode.clear();
    if (o.mode == HelperPdf) {
        const HelperExit code = RunPdf(o);
        if (code == HelperExit::Usage && o.files.size() != 2)
            std::fprintf(stderr, "usage: brantok-print pdf INPUT OUTPUT.pdf\n");
        return code;
    }
    if (o.mode == HelperSpool) return RunSpool(o);
    if (o.mode == HelperLabels) {
        const HelperExit code = RunLabels(o);
        if (code == HelperExit::Usage && o.files.size() != (o.spool ? 0U : 1U))
            std::fprintf(stderr, "usage: brantok-print labels [--layout NAME] [--skip N] OUTPUT.pdf | - | --spool\n");
        return code;
    }
    if (o.mode == HelperGlyphs) return RunGlyphs();
    std::fprintf(stderr,
                 "usage: brantok-print pdf [--paper NAME] [--title TEXT] INPUT OUTPUT.pdf\n"
                 "       brantok-print spool [--dest NAME] [--title TEXT] [--paper NAME]\n"
                 "       brantok-print labels [--layout NAME] [--skip N] [--title TEXT]\n"
                 "                            OUTPUT.pdf | - | --spool [--dest NAME]\n"
                 "       brantok-print glyphs\n");
    return HelperExit::Usage;
}

}  // namespace

int main(int argc, char** argv) {
    const int code = HelperExitStatus(Run(argc, argv));
    ReleaseFontCaches();
    return code;
}
