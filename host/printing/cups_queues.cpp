#include <cups/cups.h>

#include <chrono>
#include <thread>

#include "printing/internal.h"

namespace tendora::printing {

namespace {

using Clock = std::chrono::steady_clock;

struct Connection {
    http_t* http = nullptr;
    ~Connection() {
        if (http) httpClose(http);
    }
};

struct Response {
    ipp_t* ipp = nullptr;
    ~Response() {
        if (ipp) ippDelete(ipp);
    }
};

// Only the local print system is asked; nothing browses the network.
bool connect(Connection& connection) {
    connection.http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                   static_cast<int>(kSpoolerConnectTimeout.count()), nullptr);
    return connection.http != nullptr;
}

std::string text_of(ipp_t* ipp, const char* name, ipp_tag_t tag) {
    ipp_attribute_t* attr = ippFindAttribute(ipp, name, tag);
    const char* value = attr ? ippGetString(attr, 0, nullptr) : nullptr;
    return value ? value : "";
}

std::string last_error() {
    const char* text = cupsLastErrorString();
    return text && *text ? text : "the print system did not answer";
}

std::string printer_uri(const std::string& queue) {
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/printers/%s", queue.c_str());
    return uri;
}

// Asked first, because job creation reports an unknown queue only as a
// missing file.
std::optional<std::string> missing_queue(http_t* http, const std::string& queue) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 printer_uri(queue).c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-state");
    Response response{cupsDoRequest(http, request, "/")};
    if (response.ipp && ippGetStatusCode(response.ipp) <= IPP_STATUS_OK_CONFLICTING)
        return std::nullopt;
    if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND) return "no such print queue";
    return last_error();
}

struct JobState {
    ipp_jstate_t state = IPP_JSTATE_PENDING;
    bool printer_stopped = false;
    std::string reason;
};

std::optional<JobState> job_state(http_t* http, const std::string& queue, int job_id) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 printer_uri(queue).c_str());
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job_id);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    Response response{cupsDoRequest(http, request, "/")};
    if (!response.ipp || ippGetStatusCode(response.ipp) > IPP_STATUS_OK_CONFLICTING)
        return std::nullopt;

    JobState job;
    if (ipp_attribute_t* attr = ippFindAttribute(response.ipp, "job-state", IPP_TAG_ENUM))
        job.state = static_cast<ipp_jstate_t>(ippGetInteger(attr, 0));
    std::string keywords;
    if (ipp_attribute_t* attr =
            ippFindAttribute(response.ipp, "job-state-reasons", IPP_TAG_KEYWORD))
        for (int i = 0; i < ippGetCount(attr); ++i) {
            const std::string keyword = ippGetString(attr, i, nullptr);
            if (keyword == "printer-stopped") job.printer_stopped = true;
            if (keyword != "none" && keyword != "job-completed-with-errors") {
                if (!keywords.empty()) keywords += ", ";
                keywords += keyword;
            }
        }
    job.reason = text_of(response.ipp, "job-printer-state-message", IPP_TAG_TEXT);
    if (job.reason.empty()) job.reason = keywords;
    return job;
}

}  // namespace

std::vector<SystemPrinter> list_cups_queues() {
    Connection connection;
    if (!connect(connection)) return {};
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    static const char* const kWanted[] = {"printer-name", "device-uri", "printer-make-and-model"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(std::size(kWanted)), nullptr, kWanted);
    Response response{cupsDoRequest(connection.http, request, "/")};
    if (!response.ipp) return {};

    std::vector<SystemPrinter> found;
    SystemPrinter current;
    const auto flush = [&] {
        if (!current.name.empty()) found.push_back(std::move(current));
        current = SystemPrinter{};
    };
    for (ipp_attribute_t* attr = ippFirstAttribute(response.ipp); attr;
         attr = ippNextAttribute(response.ipp)) {
        if (ippGetGroupTag(attr) != IPP_TAG_PRINTER) {
            flush();
            continue;
        }
        const char* name = ippGetName(attr);
        const char* value = ippGetString(attr, 0, nullptr);
        if (!name || !value) continue;
        const std::string key = name;
        if (key == "printer-name") current.name = value;
        if (key == "device-uri") current.port = without_credentials(value);
        if (key == "printer-make-and-model") current.driver = value;
    }
    flush();
    return found;
}

Outcome print_to_cups_queue(const std::string& queue, const std::vector<std::uint8_t>& bytes,
                            std::chrono::milliseconds finish_timeout) {
    const auto fail = [&queue](const std::string& prefix, const std::string& reason) {
        return Outcome{prefix + queue + " - " + reason, nullptr};
    };
    Connection connection;
    if (!connect(connection)) return fail("could not print to ", "the print system is not running");

    if (auto reason = missing_queue(connection.http, queue))
        return fail("could not print to ", *reason);

    cups_option_t* options = nullptr;
    // Raw: the receipt's bytes go to the printer untouched by any filter.
    int count = cupsAddOption("raw", "true", 0, &options);
    const int job_id = cupsCreateJob(connection.http, queue.c_str(), "Receipt", count, options);
    cupsFreeOptions(count, options);
    if (job_id <= 0) return fail("could not print to ", last_error());

    const auto cancel = [&] { cupsCancelJob2(connection.http, queue.c_str(), job_id, 0); };
    if (cupsStartDocument(connection.http, queue.c_str(), job_id, "receipt", CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE) {
        const std::string reason = last_error();
        cancel();
        return fail("could not print to ", reason);
    }
    if (!bytes.empty() &&
        cupsWriteRequestData(connection.http, reinterpret_cast<const char*>(bytes.data()),
                             bytes.size()) != HTTP_STATUS_CONTINUE) {
        cupsFinishDocument(connection.http, queue.c_str());
        const std::string reason = last_error();
        cancel();
        return fail("could not print to ", reason);
    }
    if (cupsFinishDocument(connection.http, queue.c_str()) > IPP_STATUS_OK_CONFLICTING) {
        const std::string reason = last_error();
        cancel();
        return fail("could not print to ", reason);
    }

    const auto deadline = Clock::now() + finish_timeout;
    for (;;) {
        const auto job = job_state(connection.http, queue, job_id);
        if (!job) return fail("could not follow the print job on ", last_error());
        if (job->state == IPP_JSTATE_COMPLETED) return Outcome{std::nullopt, nullptr};
        if (job->state == IPP_JSTATE_CANCELED || job->state == IPP_JSTATE_ABORTED)
            return fail("printing failed on ", job->reason.empty() ? "job aborted" : job->reason);
        // A stopped queue would print the receipt whenever someone restarts it:
        // the cashier may have sold again by then, so the job is withdrawn.
        if (job->printer_stopped) {
            cancel();
            return fail("printing failed on ",
                        job->reason.empty() ? "printer stopped" : job->reason);
        }
        if (Clock::now() >= deadline) {
            cancel();
            return fail("printing failed on ",
                        "the job did not finish in " +
                            std::to_string(
                                std::chrono::ceil<std::chrono::seconds>(finish_timeout).count()) +
                            " s");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

std::string without_credentials(const std::string& uri) {
    const auto scheme_end = uri.find("://");
    if (scheme_end == std::string::npos) return uri;
    const auto authority = scheme_end + 3;
    const auto path = uri.find_first_of("/?#", authority);
    const auto at = uri.rfind('@', path == std::string::npos ? std::string::npos : path);
    if (at == std::string::npos || at < authority) return uri;
    return uri.substr(0, authority) + uri.substr(at + 1);
}

}  // namespace tendora::printing
