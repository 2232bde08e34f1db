#include "spooler.h"

#include <cups/cups.h>

#include <chrono>
#include <sys/socket.h>
#include <thread>

volatile std::sig_atomic_t SpoolerStopRequested = 0;

namespace {

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Limit {
    double until = 0;
    bool expired = false;
    bool cancelling = false;   // a stop must not cut the cancel request short
};

// Asked by the library whenever a request has waited a fifth of a second for data.
int KeepWaiting(http_t*, void* data) {
    auto* limit = static_cast<Limit*>(data);
    if ((SpoolerStopRequested && !limit->cancelling) || Now() >= limit->until) {
        limit->expired = true;
        return 0;
    }
    return 1;
}

// A connection to the scheduler the client library is set up for (CUPS_SERVER,
// client.conf, the local socket), each request on it bounded by the limit.
http_t* Connect(Limit& limit, double seconds) {
    limit.until = Now() + seconds;
    limit.expired = false;
    int cancel = 0;
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                static_cast<int>(seconds * 1000), &cancel);
    if (http) httpSetTimeout(http, 0.2, KeepWaiting, &limit);
    return http;
}

void Renew(Limit& limit, double seconds) {
    limit.until = Now() + seconds;
    limit.expired = false;
}

std::string LastError() {
    const char* text = cupsLastErrorString();
    return text && *text ? text : "no answer";
}

// The job's state (IPP job-state), 0 when it could not be asked.
int JobState(http_t* http, int job) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/jobs/%d", job);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-state");
    ipp_t* response = cupsDoRequest(http, request, "/");
    int state = 0;
    if (ipp_attribute_t* a = ippFindAttribute(response, "job-state", IPP_TAG_ENUM)) state = ippGetInteger(a, 0);
    ippDelete(response);
    return state;
}

void Cancel(const SpoolSettings& settings, const std::string& queue, int job) {
    Limit limit;
    limit.cancelling = true;
    if (http_t* http = Connect(limit, settings.answerSeconds)) {
        cupsCancelJob2(http, queue.c_str(), job, 0);
        httpClose(http);
    }
}

}  // namespace

SpoolResult FindDestination(const SpoolSettings& settings, std::string& queue, std::string& why) {
    Limit limit;
    http_t* http = Connect(limit, settings.answerSeconds);
    if (!http) {
        why = "the print server cannot be reached";
        return SpoolerStopRequested ? SpoolResult::Stopped : SpoolResult::OffLine;
    }
    cups_dest_t* dest =
        cupsGetNamedDest(http, settings.destination.empty() ? nullptr : settings.destination.c_str(), nullptr);
    SpoolResult result = SpoolResult::OffLine;
    if (dest) {
        queue = dest->name;
        result = SpoolResult::Done;
        cupsFreeDests(1, dest);
    } else if (SpoolerStopRequested) {
        result = SpoolResult::Stopped;
    } else {
        why = limit.expired ? "the print server does not answer"
                            : settings.destination.empty() ? "there is no default destination"
                                                           : "there is no destination " + settings.destination;
    }
    httpClose(http);
    return result;
}

SpoolResult SubmitPdf(const SpoolSettings& settings, const std::string& queue, const std::string& title,
                      const std::string& pdf, std::string& why) {
    Limit limit;
    http_t* http = Connect(limit, settings.answerSeconds);
    if (!http) {
        why = "the print server cannot be reached";
        return SpoolerStopRequested ? SpoolResult::Stopped : SpoolResult::OffLine;
    }
    // Trouble while talking to the spooler: no answer is off line, a refusal is refused.
    auto failed = [&](int job) {
        why = LastError();
        const bool noAnswer = limit.expired;
        if (job > 0) Cancel(settings, queue, job);
        httpClose(http);
        if (SpoolerStopRequested) return SpoolResult::Stopped;
        return noAnswer ? SpoolResult::OffLine : SpoolResult::Refused;
    };
    cups_option_t* options = nullptr;
    int optionCount = 0;
    for (const auto& [name, value] : settings.jobOptions)
        optionCount = cupsAddOption(name.c_str(), value.c_str(), optionCount, &options);
    const int job = cupsCreateJob(http, queue.c_str(), title.c_str(), optionCount, options);
    cupsFreeOptions(optionCount, options);
    if (job <= 0) return failed(0);
    Renew(limit, settings.answerSeconds);
    if (cupsStartDocument(http, queue.c_str(), job, title.c_str(), CUPS_FORMAT_PDF, 1) != HTTP_STATUS_CONTINUE)
        return failed(job);
    // The document may be large: the limit is for each stretch without progress.
    for (std::size_t at = 0; at < pdf.size();) {
        const std::size_t n = std::min<std::size_t>(pdf.size() - at, 32768);
        Renew(limit, settings.answerSeconds);
        if (cupsWriteRequestData(http, pdf.data() + at, n) != HTTP_STATUS_CONTINUE) return failed(job);
        at += n;
    }
    Renew(limit, settings.answerSeconds);
    if (cupsFinishDocument(http, queue.c_str()) > IPP_STATUS_OK_CONFLICTING) return failed(job);
    // Followed to its end: completed is done; aborted, cancelled or stopped at the spooler
// is refused; one still queued or held when the time is up is the spooler's to print.
    const double followUntil = Now() + settings.outcomeSeconds;
    SpoolResult result = SpoolResult::Done;
    for (;;) {
        if (SpoolerStopRequested) {
            Cancel(settings, queue, job);
            result = SpoolResult::Stopped;
            break;
        }
        Renew(limit, settings.answerSeconds);
        const int state = JobState(http, job);
        if (state == IPP_JSTATE_COMPLETED) break;
        if (state == IPP_JSTATE_ABORTED || state == IPP_JSTATE_CANCELED) {
            why = state == IPP_JSTATE_ABORTED ? "the job was aborted" : "the job was cancelled";
            result = SpoolResult::Refused;
            break;
        }
        if (state == IPP_JSTATE_STOPPED) {
            // The spooler could not print it (a filter or the device failed): no paper
            // will come of it, and a Retry must not print it twice.
            why = "the spooler stopped the job";
            Cancel(settings, queue, job);
            result = SpoolResult::Refused;
            break;
        }
        if (state == 0 && limit.expired && !SpoolerStopRequested) {
            why = "the print server no longer answers";
            result = SpoolResult::OffLine;
            break;
        }
        if (Now() >= followUntil) break;   // still queued: the spooler has it
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    httpClose(http);
    return result;
}
