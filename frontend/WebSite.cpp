/*
 * Talks HTTP/1.0 to the configured site over SFML TCP sockets, builds the site and local-file
 * addresses the browser opens, and runs fetches on detached threads. targetOf and siteTarget turn
 * "host[:port]" and a path into a FetchTarget. exchange sends the request and reads until the site
 * closes or the deadline passes, parseAnswer splits the status from the body, and fetch keeps only
 * a 200 body. StartupFetches and Pending share their state with their threads through a shared_ptr
 * guarded by a mutex, so a result that arrives late is still stored and is handed over once by the
 * take functions.
 */
#include "frontend/WebSite.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <utility>

#include <SFML/Network/IpAddress.hpp>
#include <SFML/Network/SocketSelector.hpp>
#include <SFML/Network/TcpSocket.hpp>
#include <SFML/System/Sleep.hpp>

#include "game/GameContext.h"
#include "app/platform.h"
#include "state/PercentEncode.h"

namespace web {

const char* const siteName = "Ombrelux";

std::string pageUrl(const std::string& path)
{
    const std::string host = siteHost();
    if (host.empty())
        return {};
    return "http://" + host + path;
}

void openPage(const std::string& path)
{
    const std::string url = pageUrl(path);
    if (!url.empty())
        platform::openUrl(url);
}

const char* const helpFileName = "help.html";

std::string fileUrl(const std::string& path)
{
    std::error_code ignored;
    // Forward slashes on every system; a Windows path starts with its drive
    // ("C:/..."), which the URL's path takes after one more slash.
    std::string absolute = std::filesystem::absolute(path, ignored).lexically_normal().generic_string();
    if (!absolute.empty() && absolute.front() != '/')
        absolute.insert(absolute.begin(), '/');
    return "file://" + percentEncoded(absolute, "/:");
}

std::string helpUrl(const std::string& resourceDir)
{
    // With a site configured, its page is used even when the local help file exists.
    if (!siteHost().empty())
        return pageUrl("/frothlet/help.php");
    const std::string page = resourceDir + helpFileName;
    std::error_code ignored;
    // A file that can't be checked counts as absent, giving an empty address.
    if (!std::filesystem::is_regular_file(page, ignored))
        return {};
    return fileUrl(page);
}

void openHelp(const std::string& resourceDir)
{
    const std::string url = helpUrl(resourceDir);
    if (!url.empty())
        platform::openUrl(url);
}

namespace {

// Bigger answers than this are not a message of the day or a version.
constexpr std::size_t largestAnswer = 1 << 20;

sf::Time until(std::chrono::steady_clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // A deadline already passed is clamped to zero rather than going negative; the read loop
    // treats zero as a timeout.
    return sf::milliseconds(static_cast<sf::Int32>(std::max<std::int64_t>(left.count(), 0)));
}

// The status and body of an HTTP answer.
std::optional<Answer> parseAnswer(const std::string& answer)
{
    const std::size_t headerEnd = answer.find("\r\n\r\n");
    const std::size_t space = answer.find(' ');
    // The space + 4 check keeps the three status digits before the blank line, so indexing them
    // stays in range: "HTTP/1.0 200 OK\r\n\r\nhi" has the space at 8 and reads 200.
    if (answer.rfind("HTTP/", 0) != 0 || headerEnd == std::string::npos || space == std::string::npos ||
        space + 4 > headerEnd)
        return std::nullopt;
    Answer parsed;
    for (int i = 1; i <= 3; ++i) {
        const char digit = answer[space + static_cast<std::size_t>(i)];
        if (digit < '0' || digit > '9')
            return std::nullopt;
        parsed.status = parsed.status * 10 + (digit - '0');
    }
    parsed.body = answer.substr(headerEnd + 4);
    // Honour a Content-Length when there is one.
    std::string headers = answer.substr(0, headerEnd);
    std::transform(headers.begin(), headers.end(), headers.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The leading "\r\n" matches the name only at the start of a header line; 17 is the length of
    // that search text. A value that isn't a number reads as 0 and empties the body. The length
    // can only shorten the body, never lengthen it.
    const std::size_t length = headers.find("\r\ncontent-length:");
    if (length != std::string::npos) {
        const unsigned long long n = std::strtoull(headers.c_str() + length + 17, nullptr, 10);
        if (n < parsed.body.size())
            parsed.body.resize(static_cast<std::size_t>(n));
    }
    return parsed;
}

}  // namespace

std::optional<Answer> exchange(const FetchTarget& target, const std::string& method, const std::string& body)
{
    if (target.host.empty())
        return std::nullopt;
    // The deadline starts before the name lookup, so the lookup, connecting and sending all count
    // against answerTimeout; connecting also has its own shorter limit.
    const auto deadline = std::chrono::steady_clock::now() + target.answerTimeout;
    const sf::IpAddress address(target.host);
    if (address == sf::IpAddress::None)
        return std::nullopt;
    sf::TcpSocket socket;
    if (socket.connect(address, target.port, sf::milliseconds(static_cast<sf::Int32>(target.timeout.count()))) !=
        sf::Socket::Done)
        return std::nullopt;
    // "Connection: close" makes the site end the answer by closing, which is how the read loop
    // knows the body is complete.
    std::string request = method + " " + target.path + " HTTP/1.0\r\nHost: " + target.host +
                          "\r\nUser-Agent: Frothlet\r\nConnection: close\r\n";
    if (method != "GET")
        request += "Content-Type: application/octet-stream\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    request += "\r\n" + body;
    // Sending never waits past the deadline either.
    socket.setBlocking(false);
    // Partial sends advance by the bytes taken, NotReady waits 1 ms, and the deadline is checked
    // on every pass.
    for (std::size_t sent = 0; sent < request.size();) {
        std::size_t now = 0;
        const sf::Socket::Status status = socket.send(request.data() + sent, request.size() - sent, now);
        sent += now;
        if (status == sf::Socket::Disconnected || status == sf::Socket::Error ||
            std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        if (status == sf::Socket::Partial || status == sf::Socket::NotReady)
            sf::sleep(sf::milliseconds(1));
    }
    socket.setBlocking(true);

    // Read until the site closes the connection, never past the deadline.
    sf::SocketSelector selector;
    selector.add(socket);
    std::string answer;
    char buffer[4096];
    for (;;) {
        const sf::Time left = until(deadline);
        // A timeout discards whatever part of the answer has already arrived.
        if (left == sf::Time::Zero || !selector.wait(left))
            return std::nullopt;
        std::size_t received = 0;
        const sf::Socket::Status status = socket.receive(buffer, sizeof buffer, received);
        // Disconnected is the normal end of an answer here, not a failure.
        if (status == sf::Socket::Disconnected)
            break;
        if (status != sf::Socket::Done)
            return std::nullopt;
        answer.append(buffer, received);
        if (answer.size() > largestAnswer)
            return std::nullopt;
    }
    return parseAnswer(answer);
}

std::optional<std::string> fetch(const FetchTarget& target)
{
    const std::optional<Answer> answer = exchange(target, "GET", "");
    // A 404 or any other non-200 status yields nothing, even when it carries a body.
    if (!answer || answer->status != 200)
        return std::nullopt;
    return answer->body;
}

std::string messageOfTheDay(const std::string& body)
{
    return std::string("A Message from ") + siteName + ":\n\n" + body;
}

std::string versionFromBody(const std::string& body)
{
    // Only the end is trimmed, and only of those four characters: "1.2\r\n" gives "1.2", but
    // trailing spaces and leading whitespace stay.
    std::string version = body;
    while (!version.empty()) {
        const char last = version.back();
        if (last != '\n' && last != '\r' && last != '\t' && last != '\0')
            break;
        version.pop_back();
    }
    return version;
}

bool checkVersion(GameContext& ctx, std::string& fetchedVersion)
{
    // Empty means nothing was fetched yet or the fetch failed; clearing the string afterwards
    // makes each fetched value checked once. The comparison is plain inequality, so any
    // difference, older or newer, sets the flag.
    if (fetchedVersion.empty())
        return false;
    ctx.latestVersion = fetchedVersion;
    fetchedVersion.clear();
    ctx.newerVersionAvailable = ctx.localVersion != ctx.latestVersion;
    return true;
}

void Task(std::string* message, const FetchTarget& target)
{
    // On failure the string is left as it was, so the shared slot stays empty.
    if (const auto body = fetch(target))
        *message = messageOfTheDay(*body);
}

void TaskVer(std::string* latestVersion, const FetchTarget& target)
{
    if (const auto body = fetch(target))
        *latestVersion = versionFromBody(*body);
}

FetchTarget targetOf(const std::string& hostAndPort, const std::string& path)
{
    FetchTarget target{hostAndPort, 80, path};
    const std::size_t colon = hostAndPort.rfind(':');
    // Only a single colon is read as a port: "site:8080" gives port 8080, while a host with
    // several colons stays whole on port 80. A port of 0, 65536 or more, or no digits at all,
    // falls back to 80.
    if (colon != std::string::npos && hostAndPort.find(':') == colon) {
        const unsigned long port = std::strtoul(hostAndPort.c_str() + colon + 1, nullptr, 10);
        target.host = hostAndPort.substr(0, colon);
        target.port = port > 0 && port < 65536 ? static_cast<unsigned short>(port) : 80;
    }
    return target;
}

FetchTarget siteTarget(const std::string& path)
{
    return targetOf(siteHost(), path);
}

FetchTarget messageTarget()
{
    return siteTarget("/demomotd.txt");
}

FetchTarget versionTarget()
{
    return siteTarget("/demo.txt");
}

std::string queryValue(const std::string& text)
{
    return percentEncoded(text);
}

std::vector<std::string> dailyBoardLines(const std::string& body)
{
    std::vector<std::string> lines;
    std::size_t from = 0;
    // Skipped lines don't count toward the five. "1\tAnn\t12\t300\t2" gives "1. Ann  12 / 300",
    // and the fifth field is ignored.
    while (from < body.size() && lines.size() < 5) {
        const std::size_t end = std::min(body.find('\n', from), body.size());
        std::vector<std::string> fields;
        // The bound "at <= end" also collects the empty field after a trailing tab or at the end
        // of the text.
        for (std::size_t at = from; at <= end;) {
            const std::size_t tab = std::min(body.find('\t', at), end);
            fields.push_back(body.substr(at, tab - at));
            at = tab + 1;
        }
        from = end + 1;
        if (fields.size() < 4)
            continue;
        std::string name = fields[1].substr(0, 16);
        // Never end on half a letter.
        std::size_t lead = name.size();
        while (lead > 0 && (static_cast<unsigned char>(name[lead - 1]) & 0xc0) == 0x80)
            --lead;
        if (lead > 0) {
            const auto first = static_cast<unsigned char>(name[lead - 1]);
            const std::size_t length = first >= 0xf0 ? 4 : first >= 0xe0 ? 3 : first >= 0xc0 ? 2 : 1;
            if (lead - 1 + length > name.size())
                name.erase(lead - 1);
        }
        lines.push_back(fields[0] + ". " + name + "  " + fields[2] + " / " + fields[3]);
    }
    return lines;
}

Pending::Pending(std::function<std::string()> job) : m_shared(std::make_shared<Shared>())
{
    // The thread holds its own shared_ptr, so Shared outlives a Pending destroyed before the job
    // ends.
    std::thread([shared = m_shared, job = std::move(job)] {
        std::string result = job();
        const std::lock_guard lock(shared->mutex);
        shared->result = std::move(result);
    }).detach();
}

std::optional<std::string> Pending::take()
{
    const std::lock_guard lock(m_shared->mutex);
    // Exchanging with nullopt makes a second take answer nothing.
    return std::exchange(m_shared->result, std::nullopt);
}

StartupFetches::StartupFetches(const FetchTarget& motd, const FetchTarget& version)
    : m_shared(std::make_shared<Shared>())
{
    // Each thread keeps the shared results alive, so one that answers after
    // the title has stopped waiting (or is gone) still writes somewhere safe.
    using Body = void (*)(std::string*, const FetchTarget&);
    const auto start = [this](Body body, FetchTarget target, std::string Shared::*slot) {
        // A target with no host starts no thread and isn't counted, so waitUntil returns at once
        // without a site.
        if (target.host.empty())
            return;
        {
            const std::lock_guard lock(m_shared->mutex);
            // The count rises before the thread starts, so waitUntil can't see zero while a fetch
            // is still about to begin.
            ++m_shared->running;
        }
        std::thread([shared = m_shared, body, target = std::move(target), slot] {
            std::string result;
            body(&result, target);
            const std::lock_guard lock(shared->mutex);
            (*shared).*slot = std::move(result);
            --shared->running;
            // The count is lowered under the lock before notifying, so the waiter's predicate sees
            // it.
            shared->finished.notify_all();
        }).detach();
    };
    start(&Task, motd, &Shared::message);
    start(&TaskVer, version, &Shared::latestVersion);
}

StartupFetches::~StartupFetches() = default;

bool StartupFetches::waitUntil(std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock lock(m_shared->mutex);
    // The predicate guards against spurious wakeups; false means at least one fetch is still
    // running at the deadline, and its result can still arrive later.
    return m_shared->finished.wait_until(lock, deadline, [&] { return m_shared->running == 0; });
}

std::string StartupFetches::takeMessage()
{
    const std::lock_guard lock(m_shared->mutex);
    // The slot is left empty after taking; an empty answer means either not there yet or already
    // taken.
    return std::exchange(m_shared->message, {});
}

std::string StartupFetches::takeLatestVersion()
{
    const std::lock_guard lock(m_shared->mutex);
    return std::exchange(m_shared->latestVersion, {});
}

}  // namespace web
