/*
 * Serves the game's HTTP endpoints over cpp-httplib: operator texts, generated HTML pages, and a
 * daily leaderboard that takes POSTed recordings and answers reads as text or JSON. The
 * constructor configures the server and registers the handlers through routes(); the owner then
 * calls bind() and run(), and stop() ends run(). An upload passes a per-address rate limit, a size
 * check, a name check and a replay check under a process-wide mutex before the store takes it. A
 * stored result clears the board cache and bumps m_boardGeneration. Reads go through boardOf(),
 * which keeps the rendered text and JSON per (date, count) under m_cacheMutex and lets one request
 * refresh a stale entry while the others get the old one.
 */
#include "site/SiteServer.h"

#include <httplib.h>

#ifndef _WIN32
#include <sys/socket.h>
#endif

#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>

#include "state/QuietStdout.h"
#include "state/Version.h"

namespace site {

namespace {

// The replay runs on the game's one random source and step flags: one
// recording is checked at a time.
std::mutex verifying;

// Opens in binary mode so the bytes pass through unchanged. Returns nullopt only when the file
// cannot be opened, so an empty file gives an empty string.
std::optional<std::string> readWhole(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Escapes the characters that are special both in HTML text and in quoted attribute values. The
// update page puts URLs inside href="...", so the double quote matters there.
std::string escapeHtml(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

// A JSON string; bytes that are not UTF-8 become U+FFFD.
std::string jsonString(const std::string& text)
{
    std::string out = "\"";
    // Walks the text one whole sequence at a time: a single ASCII byte, or a lead byte with its
    // continuation bytes. The index advances inside the loop body.
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c == '"' || c == '\\') {
                out += '\\';
                out += static_cast<char>(c);
            } else if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
            ++i;
            continue;
        }
        // The lead byte picks a length of 2, 3 or 4. A byte that cannot start a sequence here,
        // such as a stray continuation byte 0x80–0xbf or 0xc0/0xc1, gets 0 and fails.
        const std::size_t length = c >= 0xf0 && c < 0xf5 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 && c < 0xe0 ? 2 : 0;
        // The sequence is kept only if it fits in the text and each following byte has the
        // 10xxxxxx continuation pattern.
        bool valid = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k)
            valid = (static_cast<unsigned char>(text[i + k]) & 0xc0) == 0x80;
        if (valid) {
            out.append(text, i, length);
            i += length;
        } else {
            // Only the lead byte is replaced, and the next byte is examined afresh. For example,
            // "\xe2\x82" at the end of the text does not fit, so it gives two U+FFFD: one for 0xe2
            // and one for the lone 0x82.
            out += "\xef\xbf\xbd";
            ++i;
        }
    }
    return out + "\"";
}

// The milliseconds are truncated to whole seconds, so 1500 ms and 1999 ms print the same. gmtime_r
// is the POSIX re-entrant form, which matters because requests run on many threads.
std::string utcTime(std::int64_t ms)
{
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

// Wall-clock time, stored as an entry's whenMs. Cache ages in boardOf() use steady_clock instead,
// so clock adjustments do not change freshness.
std::int64_t nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Plain-text reply of one line; the newline is appended here, so callers pass the bare sentence.
void answer(httplib::Response& res, int status, const std::string& line)
{
    res.status = status;
    res.set_content(line + "\n", "text/plain; charset=utf-8");
}

// The title is escaped here, but the body is inserted as given, so callers must escape any
// operator or user text inside it themselves.
std::string page(const std::string& title, const std::string& body)
{
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head><meta charset=\"utf-8\"><title>" + escapeHtml(title) +
           "</title>\n<style>body{font-family:sans-serif;background:#0d1f24;color:#dfe;max-width:40em;margin:2em "
           "auto;padding:0 1em}a{color:#7fd}</style></head>\n<body>\n<h1>" +
           escapeHtml(title) + "</h1>\n" + body + "</body>\n</html>\n";
}

}  // namespace

// Places are 1-based positions in the vector, so the ranking order is whatever order the store
// returned.
std::string boardText(const std::vector<DailyEntry>& entries)
{
    std::string text;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const DailyEntry& e = entries[i];
        text += std::to_string(i + 1) + "\t" + e.name + "\t" + std::to_string(e.throws) + "\t" +
                std::to_string(e.points) + "\t" + difficultyName(e.difficulty) + "\n";
    }
    return text;
}

// Produces
// {"date":...,"entries":[{"place":1,"name":...,"throws":...,"points":...,"difficulty":...,"when":...},...]}.
// Every string goes through jsonString, and "when" is the submission time as UTC ISO 8601.
std::string boardJson(const std::string& date, const std::vector<DailyEntry>& entries)
{
    std::string json = "{\"date\":" + jsonString(date) + ",\"entries\":[";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const DailyEntry& e = entries[i];
        json += (i ? "," : "") + std::string("{\"place\":") + std::to_string(i + 1) + ",\"name\":" +
                jsonString(e.name) + ",\"throws\":" + std::to_string(e.throws) +
                ",\"points\":" + std::to_string(e.points) + ",\"difficulty\":" +
                jsonString(difficultyName(e.difficulty)) + ",\"when\":" + jsonString(utcTime(e.whenMs)) + "}";
    }
    return json + "]}\n";
}

// The rate limits read m_config, which is declared and so initialised before them; the moved-from
// `config` parameter must not be used in these initialisers.
SiteServer::SiteServer(SiteConfig config, std::unique_ptr<LeaderboardStore> store)
    : m_config(std::move(config)),
      m_store(std::move(store)),
      m_http(std::make_unique<httplib::Server>()),
      m_uploads(m_config.uploadsPerMinute, m_config.uploadBurst),
      m_reads(m_config.readsPerMinute, m_config.readBurst)
{
    // An unset latest version falls back to networkVersionToken.
    if (m_config.latestVersion.empty())
        m_config.latestVersion = networkVersionToken;
    // The help page is read once here, so an edit needs a restart, unlike the motd, version and
    // newsletter files, which are read per request. An unreadable file leaves it empty, which the
    // route answers with 404.
    if (!m_config.helpFile.empty())
        m_helpPage = readWhole(m_config.helpFile).value_or("");
    // Each connection holds a worker while it stays: the pool is as large as
    // the number of clients served at once.
    const int threads = std::max(m_config.threads, 1);
    m_http->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    m_http->set_payload_max_length(m_config.largestUpload);
    m_http->set_read_timeout(std::chrono::seconds(5));
    m_http->set_write_timeout(std::chrono::seconds(5));
    // A configured value of 0 or less still allows one request per connection.
    m_http->set_keep_alive_max_count(static_cast<std::size_t>(std::max(m_config.keepAliveRequests, 1)));
    m_http->set_keep_alive_timeout(std::max(m_config.keepAliveSeconds, 1));
    // An answer goes out as soon as it is written, not after the client's
    // delayed acknowledgement of the one before.
    m_http->set_tcp_nodelay(true);
    // The library's own options, and the listening socket kept to widen its
    // queue of new connections once it listens (see bind()).
    m_http->set_socket_options([this](socket_t sock) {
        httplib::default_socket_options(sock);
        // The library calls this for the socket it creates while binding, so by the time bind()
        // checks m_listenSocket it holds the listening socket.
        m_listenSocket = static_cast<int>(sock);
    });
    routes();
}

SiteServer::~SiteServer() = default;

CalendarDate SiteServer::today() const
{
    // A fixed day from the config wins over the clock.
    return m_config.today ? *m_config.today : todayUtc();
}

std::string SiteServer::clientAddress(const httplib::Request& req) const
{
    if (m_config.behindProxy && req.has_header("X-Forwarded-For")) {
        // The proxy appends the address it saw last.
        std::string forwarded = req.get_header_value("X-Forwarded-For");
        const std::size_t comma = forwarded.rfind(',');
        if (comma != std::string::npos)
            forwarded.erase(0, comma + 1);
        while (!forwarded.empty() && forwarded.front() == ' ')
            forwarded.erase(0, 1);
        if (!forwarded.empty())
            return forwarded;
    }
    return req.remote_addr;
}

UploadVerdict SiteServer::upload(const std::string& body, const std::string& name, const std::string& date,
                                 const std::string& address)
{
    // The rate limit comes first, so a client over its limit costs no size check or replay.
    if (!m_uploads.allow(address))
        return {429, "too many uploads, try again later", std::nullopt};
    // upload() is also called directly, without the HTTP layer's payload limit, so the size is
    // checked here too.
    if (body.size() > m_config.largestUpload)
        return {413, "too large", std::nullopt};
    const std::string player = cleanPlayerName(name);
    // After cleaning, a name that is empty or only spaces is refused.
    if (player.find_first_not_of(' ') == std::string::npos)
        return {400, "no name", std::nullopt};
    UploadVerdict verdict;
    {
        // The lock covers only the replay; the store write and the cache update below run
        // concurrently with other uploads.
        const std::lock_guard lock(verifying);
        // Replaying writes the game's own report lines; they are not the site's.
        QuietStdout quiet;
        verdict = checkDailyRecording(body, date, today());
    }
    // A rejected recording returns the status and reason that checkDailyRecording chose.
    if (!verdict.entry)
        return verdict;
    DailyEntry& entry = *verdict.entry;
    // The name and submission time are set here, after replay, replacing whatever the verdict's
    // entry carried.
    entry.name = player;
    entry.whenMs = nowMs();
    // On a store failure the error is logged with the store's own message, and the client gets 503
    // so it can retry.
    if (!m_store->add(entry)) {
        std::fprintf(stderr, "frothlet-site: could not store a result: %s\n", m_store->lastError().c_str());
        return {503, "the leaderboard cannot be written now, try again later", std::nullopt};
    }
    {
        // Clearing the cache and bumping the generation under one lock means a boardOf() read that
        // began before this store cannot put its result back.
        const std::lock_guard lock(m_cacheMutex);
        m_boardCache.clear();
        ++m_boardGeneration;
    }
    verdict.reason = "accepted: " + entry.name + ", " + std::to_string(entry.throws) + " throws, " +
                     std::to_string(entry.points) + " points";
    return verdict;
}

// Returns a shared pointer, so a board handed out stays valid even if the cache is cleared
// afterwards.
std::shared_ptr<const SiteServer::RenderedBoard> SiteServer::boardOf(const std::string& date, int count)
{
    const auto now = std::chrono::steady_clock::now();
    // A cache time of 0 or less skips every cache step and reads the store on each call.
    const bool caching = m_config.boardCacheMs > 0;
    const std::pair<std::string, int> key{date, count};
    std::uint64_t generation = 0;
    if (caching) {
        const std::lock_guard lock(m_cacheMutex);
        const auto found = m_boardCache.find(key);
        if (found != m_boardCache.end()) {
            CachedBoard& cached = found->second;
            // With boardCacheMs 1000, an entry read 400 ms ago is served as is. One read 1500 ms
            // ago is served only while another request is already refreshing it; otherwise this
            // request becomes the refresher. With no entry at all, every concurrent request reads
            // the store.
            if (now - cached.read < std::chrono::milliseconds(m_config.boardCacheMs) || cached.refreshing)
                return cached.board;
            cached.refreshing = true;
        }
        // The generation is noted whether or not an entry existed, so the check below applies to
        // first reads too.
        generation = m_boardGeneration;
    }
    // The store is read outside the lock, so a slow query does not hold up cache hits.
    const std::optional<std::vector<DailyEntry>> entries = m_store->top(date, count);
    std::shared_ptr<const RenderedBoard> board;
    if (entries)
        board = std::make_shared<const RenderedBoard>(RenderedBoard{boardText(*entries), boardJson(date, *entries)});
    if (caching) {
        const std::lock_guard lock(m_cacheMutex);
        // An upload stored meanwhile has emptied the table: this board may
        // not hold it, and is not kept.
        if (generation == m_boardGeneration) {
            const auto found = m_boardCache.find(key);
            // A failed read keeps the old board in place and only releases the refresh claim.
            if (!board) {
                if (found != m_boardCache.end())
                    found->second.refreshing = false;  // the next request tries again
            } else {
                // Only a handful of days and sizes are asked for; anything
                // more is a scan of the calendar, and the table starts again.
                if (found == m_boardCache.end() && m_boardCache.size() >= 1000)
                    m_boardCache.clear();
                // The stamp is the time this request started, not when the read finished, and the
                // refresh claim is released.
                m_boardCache[key] = {board, now, false};
            }
        }
    }
    return board;
}

void SiteServer::board(const httplib::Request& req, httplib::Response& res, bool json)
{
    // Reads have their own, looser rate limit, keyed the same way as uploads.
    if (!m_reads.allow(clientAddress(req)))
        return answer(res, 429, "too many requests, try again later");
    std::string date = isoDate(today());
    if (req.has_param("date")) {
        const std::optional<CalendarDate> asked = parseIsoDate(req.get_param_value("date"));
        if (!asked)
            return answer(res, 400, "date must be YYYY-MM-DD");
        // Re-formatting the parsed date keeps the store query and the cache key in isoDate's form.
        date = isoDate(*asked);
    }
    int count = m_config.defaultTop;
    if (req.has_param("top")) {
        const std::string text = req.get_param_value("top");
        // Parses digits by hand. "25" gives 25. Any non-digit, such as "2x", sets -1, and a value
        // that is already 100000 before another digit also sets -1, so "1000000" is refused.
        // Negative results fail the check below.
        count = 0;
        for (const char c : text)
            count = c >= '0' && c <= '9' && count < 100000 ? count * 10 + (c - '0') : -1;
        if (text.empty() || count < 1)
            return answer(res, 400, "top must be a number from 1");
        // Large requests are capped rather than refused: "250" becomes 100 with the default
        // largestTop.
        count = std::min(count, m_config.largestTop);
    }
    const std::shared_ptr<const RenderedBoard> shown = boardOf(date, count);
    if (!shown) {
        std::fprintf(stderr, "frothlet-site: could not read the leaderboard: %s\n", m_store->lastError().c_str());
        return answer(res, 503, "the leaderboard cannot be read now, try again later");
    }
    // The board changes with every upload, so clients are told to revalidate rather than reuse a
    // stored copy.
    res.set_header("Cache-Control", "no-cache");
    if (json)
        res.set_content(shown->json, "application/json");
    else
        res.set_content(shown->text, "text/plain; charset=utf-8");
}

void SiteServer::routes()
{
    httplib::Server& http = *m_http;
    // A named file is read on each request, and nullopt means it could not be read. With no file
    // named, the configured text is used.
    auto operatorText = [](const std::string& file, const std::string& fallback) {
        if (file.empty())
            return std::optional<std::string>(fallback);
        return readWhole(file);
    };
    // An unreadable file and an empty text both answer 404.
    http.Get(motdPath, [this, operatorText](const httplib::Request&, httplib::Response& res) {
        const std::optional<std::string> text = operatorText(m_config.motdFile, m_config.motdText);
        if (!text || text->empty())
            return answer(res, 404, "no message today");
        res.set_content(*text, "text/plain; charset=utf-8");
    });
    http.Get(versionPath, [this, operatorText](const httplib::Request&, httplib::Response& res) {
        const std::optional<std::string> text = operatorText(m_config.versionFile, m_config.latestVersion);
        if (!text || text->empty())
            return answer(res, 404, "no version");
        res.set_content(*text, "text/plain; charset=utf-8");
    });
    http.Get(helpPath, [this](const httplib::Request&, httplib::Response& res) {
        if (m_helpPage.empty())
            return answer(res, 404, "no help page");
        res.set_content(m_helpPage, "text/html; charset=utf-8");
    });
    // A named but unreadable newsletter file gives 404 rather than the built-in page.
    http.Get(newsletterPath, [this](const httplib::Request&, httplib::Response& res) {
        if (!m_config.newsletterFile.empty()) {
            if (const std::optional<std::string> text = readWhole(m_config.newsletterFile))
                return res.set_content(*text, "text/html; charset=utf-8");
            return answer(res, 404, "no newsletter page");
        }
        res.set_content(page("Frothlet newsletter",
                             "<p>News about Frothlet's development from " + escapeHtml(m_config.siteName) +
                                 ": new versions, new modes and the courses players liked.</p>\n"
                                 "<p>The message of the day in the game's title carries the news as well.</p>\n"),
                        "text/html; charset=utf-8");
    });
    // An unreadable version file shows an empty version rather than failing the page.
    http.Get(updatePath, [this, operatorText](const httplib::Request&, httplib::Response& res) {
        const std::string version = operatorText(m_config.versionFile, m_config.latestVersion).value_or("");
        std::string links;
        for (const std::string& download : m_config.downloads) {
            // The entry is split at the first '=': "Windows=win.zip" gives label "Windows" and
            // href "win.zip", and a bare entry is used as both.
            const std::size_t equals = download.find('=');
            const std::string label = equals == std::string::npos ? download : download.substr(0, equals);
            const std::string url = equals == std::string::npos ? download : download.substr(equals + 1);
            links += "<li><a href=\"" + escapeHtml(url) + "\">" + escapeHtml(label) + "</a></li>\n";
        }
        res.set_content(page("Update Frothlet", "<p>The latest version is <strong>" + escapeHtml(version) +
                                                    "</strong>.</p>\n" +
                                                    (links.empty() ? "" : "<ul>\n" + links + "</ul>\n")),
                        "text/html; charset=utf-8");
    });
    http.Get(boardTextPath, [this](const httplib::Request& req, httplib::Response& res) { board(req, res, false); });
    http.Get(boardJsonPath, [this](const httplib::Request& req, httplib::Response& res) { board(req, res, true); });
    // The name and date come from the request parameters and the recording is the raw body. Every
    // outcome, accepted or not, is logged with the client address.
    http.Post(uploadPath, [this](const httplib::Request& req, httplib::Response& res) {
        const std::string address = clientAddress(req);
        const UploadVerdict verdict =
            upload(req.body, req.get_param_value("name"), req.get_param_value("date"), address);
        std::fprintf(stderr, "frothlet-site: upload from %s: %d %s\n", address.c_str(), verdict.status,
                     verdict.reason.c_str());
        answer(res, verdict.status, verdict.reason);
    });
    // Answers with no body of their own (a body too large, a path unknown) get one line.
    http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // A handler that already wrote a body keeps it; only bodiless answers, such as the
        // library's own 413 or 404, get a line.
        if (!res.body.empty())
            return;
        if (res.status == 413)
            answer(res, 413, "too large");
        else if (res.status == 404)
            answer(res, 404, "not found");
        else
            answer(res, res.status, "refused");
    });
    // Any exception escaping a handler becomes a plain 500 without detail.
    http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        answer(res, 500, "internal error");
    });
}

// Port 0 lets bind_to_any_port choose one and return it. A fixed port is kept only if binding
// succeeds, and -1 marks failure.
bool SiteServer::bind()
{
    if (m_config.port == 0)
        m_port = m_http->bind_to_any_port(m_config.bind);
    else
        m_port = m_http->bind_to_port(m_config.bind, m_config.port) ? m_config.port : -1;
#ifndef _WIN32
    // The library listens with a queue of five new connections: a hundred
    // players connecting at once would see their connects dropped and
    // retried a second later. Listening again only widens the queue.
    if (m_port > 0 && m_listenSocket >= 0)
        ::listen(m_listenSocket, SOMAXCONN);
#endif
    // port() then reports the actual port, which tests need after binding port 0.
    return m_port > 0;
}

// Blocks this thread serving requests until stop() is called from another thread.
bool SiteServer::run()
{
    return m_http->listen_after_bind();
}

void SiteServer::stop()
{
    m_http->stop();
}

}  // namespace site
