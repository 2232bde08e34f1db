#pragma once
// The print spooler, through the CUPS client library: the destination found, a PDF
// submitted as a job and the job followed to its end, every request with a time limit.

#include <csignal>
#include <string>
#include <utility>
#include <vector>

// Set from a signal handler: every wait on the spooler gives up soon after, and a job
// already submitted is cancelled.
extern volatile std::sig_atomic_t SpoolerStopRequested;

enum class SpoolResult {
    Done,       // the job completed, or is still queued when the wait ends
    OffLine,    // no destination, or no answer in time
    Refused,    // the spooler refused the job, or it was aborted, cancelled or stopped there
    Stopped,    // stopped by a signal; the job is cancelled
};

struct SpoolSettings {
    std::string destination;      // empty: the default destination
    double answerSeconds = 4;     // the time limit of one request
    double outcomeSeconds = 60;  // how long the job is followed before it counts as handed over
    // The job's own settings (name, value), such as the media size of a label roll.
    std::vector<std::pair<std::string, std::string>> jobOptions;
};

// The destination a job would go to (its queue name), or OffLine with the reason.
SpoolResult FindDestination(const SpoolSettings& settings, std::string& queue, std::string& why);

// Submits the PDF to the queue under the title and waits for the job's outcome.
SpoolResult SubmitPdf(const SpoolSettings& settings, const std::string& queue, const std::string& title,
                      const std::string& pdf, std::string& why);
