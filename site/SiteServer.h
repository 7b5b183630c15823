// The game's web site: the message of the day and the latest version the
// game fetches at start, the help, newsletter and update pages the menu
// opens, and the leaderboard of the course of the day, which takes only
// results whose recording replays exactly.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "site/DailyUpload.h"
#include "site/LeaderboardStore.h"
#include "site/RateLimit.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace site {

// The paths the game asks for.
inline constexpr const char* motdPath = "/demomotd.txt";
inline constexpr const char* versionPath = "/demo.txt";
inline constexpr const char* helpPath = "/frothlet/help.php";
inline constexpr const char* newsletterPath = "/signup.php";
inline constexpr const char* updatePath = "/frothlet/update.php";
// POST a recording here; GET the day's best as text lines or JSON.
inline constexpr const char* uploadPath = "/frothlet/daily";
inline constexpr const char* boardTextPath = "/frothlet/daily.txt";
inline constexpr const char* boardJsonPath = "/frothlet/daily.json";

struct SiteConfig {
    std::string bind = "127.0.0.1";
    int port = 8080;
    // SQLite file, used unless a PostgreSQL connection string is given.
    std::string database = "frothlet-site.db";
    std::string postgres;
    int postgresConnections = 4;
    // What the operator says: read from these files at every request, so an
    // edit shows at once; the texts below when no file is named.
    std::string motdFile;
    std::string motdText;
    std::string versionFile;
    std::string latestVersion;
    std::string helpFile;
    std::string newsletterFile;
    std::vector<std::string> downloads;  // "LABEL=URL" or a bare URL
    std::string siteName = "Ombrelux";
    // Limits.
    std::size_t largestUpload = 4u << 20;
    double uploadsPerMinute = 6;
    double uploadBurst = 3;
    double readsPerMinute = 1200;
    double readBurst = 60;
    int defaultTop = 10;
    int largestTop = 100;
    // Connections served at the same time: a keep-alive client holds one
    // worker for as long as it stays connected, so this is the number of
    // players (or proxy connections) served at once; more wait their turn.
    int threads = 128;
    // Requests one connection may make before the site closes it, and how
    // long an idle connection is kept (seconds).
    int keepAliveRequests = 1000;
    int keepAliveSeconds = 5;
    // A day's board is read from the store, and written as text and JSON, at
    // most this often; an upload to this process shows at once, one to
    // another process sharing the database within this time. 0 reads the
    // store every time.
    int boardCacheMs = 1000;
    bool behindProxy = false;  // take the address from X-Forwarded-For
    // The site's day; the UTC clock when unset (tests and benchmarks fix it).
    std::optional<CalendarDate> today;
};

class SiteServer {
public:
    SiteServer(SiteConfig config, std::unique_ptr<LeaderboardStore> store);
    ~SiteServer();
    SiteServer(const SiteServer&) = delete;
    SiteServer& operator=(const SiteServer&) = delete;

    // Binds the address; port 0 takes a free port. False when it cannot.
    bool bind();
    int port() const { return m_port; }
    // Serves until stop(); call from one thread.
    bool run();
    void stop();

    // The result of an upload, as the POST answers it (for tests and the fuzzer).
    UploadVerdict upload(const std::string& body, const std::string& name, const std::string& date,
                         const std::string& address);
    CalendarDate today() const;
    LeaderboardStore& store() { return *m_store; }

private:
    void routes();
    std::string clientAddress(const httplib::Request& req) const;
    void board(const httplib::Request& req, httplib::Response& res, bool json);
    // A day's board as the site answers it, text and JSON.
    struct RenderedBoard {
        std::string text;
        std::string json;
    };
    // The day's top `count`, from the cache while it is fresh; null when
    // the store cannot be read.
    std::shared_ptr<const RenderedBoard> boardOf(const std::string& date, int count);

    SiteConfig m_config;
    std::unique_ptr<LeaderboardStore> m_store;
    std::unique_ptr<httplib::Server> m_http;
    RateLimit m_uploads;
    RateLimit m_reads;
    std::string m_helpPage;
    struct CachedBoard {
        std::shared_ptr<const RenderedBoard> board;
        std::chrono::steady_clock::time_point read;
        // One request reads the store again while the others keep answering
        // with the board it replaces.
        bool refreshing = false;
    };
    std::mutex m_cacheMutex;
    std::map<std::pair<std::string, int>, CachedBoard> m_boardCache;
    // Counts the uploads this process stored: a board read from the store
    // before one of them is not kept.
    std::uint64_t m_boardGeneration = 0;
    int m_listenSocket = -1;
    int m_port = 0;
};

// The day's board as text: one line per player, "PLACE<TAB>NAME<TAB>THROWS
// <TAB>POINTS<TAB>DIFFICULTY".
std::string boardText(const std::vector<DailyEntry>& entries);
std::string boardJson(const std::string& date, const std::vector<DailyEntry>& entries);

}  // namespace site
