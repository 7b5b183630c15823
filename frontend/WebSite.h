// The maker's web site: the message of the day and the latest version number
// fetched while the title is built, and the help, newsletter and update pages
// the menu opens in the browser.
//
// The host is a build setting (FROTHLET_SITE_HOST), empty by default: with no
// site the fetches and the pages are skipped quietly, just as a failed fetch
// looks to the player. The fetch functions take the host, port and path, so
// tests point them at a server of their own on 127.0.0.1.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct GameContext;

namespace web {

struct FetchTarget {
    std::string host;
    unsigned short port = 80;
    std::string path;
    // A request that has not connected by then counts as failed.
    std::chrono::milliseconds timeout{2500};
    // Nor does the whole exchange wait longer than this for the answer.
    std::chrono::milliseconds answerTimeout{10000};
};

// The configured site's host, with ":port" when it has one; empty when the
// game was built without a site.
std::string siteHost();
// The same as a target of the given path: the host, and the port (80 unless
// the host names another).
FetchTarget siteTarget(const std::string& path);
// The name that signs the message of the day.
extern const char* const siteName;

// The address of a page of the site for the browser, or empty with no site.
std::string pageUrl(const std::string& path);
// Opens a page of the site in the browser; nothing happens without a site.
void openPage(const std::string& path);

// The site's help page; without a site the help page the game carries in its
// data directory, so "Help" works offline. Empty when there is neither.
std::string helpUrl(const std::string& resourceDir);
void openHelp(const std::string& resourceDir);
// The "file://" address of a local file, made absolute ("file:///C:/..." for
// a Windows drive), every byte other than letters, digits, "-._~:" and "/"
// percent-encoded.
std::string fileUrl(const std::string& path);
// The help page's file name in the data directory.
extern const char* const helpFileName;

// A GET request (HTTP/1.0). Answers the body when the status is 200, nothing
// otherwise, and nothing when the site does not answer in time.
std::optional<std::string> fetch(const FetchTarget& target);

struct Answer {
    int status = 0;
    std::string body;
};
// One request (HTTP/1.0) with a body for any method but GET; the status and
// body of the answer, or nothing when the site does not answer in time.
std::optional<Answer> exchange(const FetchTarget& target, const std::string& method, const std::string& body);

// A value for a query string: every byte but letters, digits and "-._~"
// percent-encoded.
std::string queryValue(const std::string& text);

// Work done on a thread of its own, such as an exchange with the site; its
// result is taken once, when it is there, and the frame never waits for it.
// A job that outlives its Pending still finishes somewhere safe.
class Pending {
public:
    explicit Pending(std::function<std::string()> job);
    // The result, once; nothing while the job runs or after it was taken.
    std::optional<std::string> take();

private:
    struct Shared {
        std::mutex mutex;
        std::optional<std::string> result;
    };
    std::shared_ptr<Shared> m_shared;
};

// "A Message from <site>:" and a blank line before the fetched text.
std::string messageOfTheDay(const std::string& body);
// The version token with every trailing newline, return, tab and NUL removed.
std::string versionFromBody(const std::string& body);

// The version check, once per title step: once a latest version has been
// fetched it goes to the context, is emptied, and the menu offers "Update"
// when it differs from ours. Answers whether a check took place.
bool checkVersion(GameContext& ctx, std::string& fetchedVersion);

// Thread bodies: each fills its own string when its fetch succeeds and
// leaves it unchanged otherwise.
void Task(std::string* message, const FetchTarget& target);
void TaskVer(std::string* latestVersion, const FetchTarget& target);

// The two start-up fetches, each on its own thread. The constructor starts
// both; `waitUntil` waits for them at most until the deadline, so a site
// that never answers can't hold the start of the game. A result that comes
// later is handed over by `takeMessage` / `takeLatestVersion`, safely.
class StartupFetches {
public:
    StartupFetches(const FetchTarget& motd, const FetchTarget& version);
    ~StartupFetches();
    StartupFetches(const StartupFetches&) = delete;
    StartupFetches& operator=(const StartupFetches&) = delete;

    // True when both fetches have finished (answered or failed) in time.
    bool waitUntil(std::chrono::steady_clock::time_point deadline);
    // Each answers a result once, as soon as it is there; then empty again.
    std::string takeMessage();
    std::string takeLatestVersion();

private:
    struct Shared {
        std::mutex mutex;
        std::condition_variable finished;
        int running = 0;
        std::string message;
        std::string latestVersion;
    };
    std::shared_ptr<Shared> m_shared;
};

// The site's board of the day ("PLACE<TAB>NAME<TAB>THROWS<TAB>POINTS<TAB>
// DIFFICULTY" a line) as the course panel shows it: "1. NAME  THROWS / POINTS",
// at most five lines; lines of another shape are left out.
std::vector<std::string> dailyBoardLines(const std::string& body);

// The two default targets: "demomotd.txt" and "demo.txt" on the site.
FetchTarget messageTarget();
FetchTarget versionTarget();
FetchTarget targetOf(const std::string& hostAndPort, const std::string& path);

// The longest the start of the game waits for both fetches together.
constexpr std::chrono::seconds startupFetchBudget{3};

}  // namespace web
