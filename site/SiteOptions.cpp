/*
 * Builds the usage text and parses the command line into a SiteConfig. The help is built from a
 * default-constructed config, so the defaults it prints are the ones the code starts from. Each
 * option that takes a value maps to a setter that checks the value and stores it; numbers are read
 * as doubles, range-checked, and then cast to the field's type. Parsing stops at the first help,
 * version or bad argument. At the end the largest board size is raised to at least the default
 * size.
 */
#include "site/SiteOptions.h"

#include <charconv>
#include <functional>
#include <map>

#include "state/Version.h"

namespace site {

namespace {

// The whole text must be a number within low..high inclusive: "12x" fails the end check, and the
// empty string fails in from_chars.
bool readNumber(const std::string& text, double low, double high, double& out)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return false;
    out = value;
    return true;
}

}  // namespace

const char* siteVersion()
{
    // The site reports the game's own version.
    return gameVersion;
}

std::string helpText()
{
    // The defaults come from a fresh SiteConfig, so the text follows any change to them.
    const SiteConfig d;
    // The chain starts from a std::string so that each + joins strings, not char pointers. Rates
    // are cast to int so they print as "10" rather than to_string's "10.000000".
    return std::string("Usage: frothlet-site [OPTION]...\n"
                       "The web site of the game Frothlet: the message of the day and the latest version the\n"
                       "game fetches at start, the help, newsletter and update pages its menu opens, and the\n"
                       "leaderboard of the course of the day, which takes a result only when its recording\n"
                       "replays exactly. HTTP only: put a reverse proxy in front of it for HTTPS.\n"
                       "\n"
                       "Listening:\n"
                       "  --bind ADDRESS        address to listen on (default ") +
           d.bind + ")\n" +
           "  --port N              port to listen on, 0 for any free one (default " + std::to_string(d.port) +
           ")\n"
           "  --threads N           connections served at the same time (default " +
           std::to_string(d.threads) +
           "); a client\n"
           "                        that keeps its connection open holds one, more wait their turn\n"
           "  --keep-alive-requests N   requests one connection may make before it is closed\n"
           "                        (default " +
           std::to_string(d.keepAliveRequests) +
           ")\n"
           "  --keep-alive-seconds N    how long an idle connection is kept open (default " +
           std::to_string(d.keepAliveSeconds) + ")\n"
           "  --behind-proxy        take the player's address from X-Forwarded-For (set this only\n"
           "                        behind a reverse proxy that sets it)\n"
           "\n"
           "Leaderboard database:\n"
           "  --database FILE       SQLite file, created when missing (default " +
           d.database +
           ")\n"
           "  --postgres CONNINFO   use PostgreSQL instead, by libpq connection string, e.g.\n"
           "                        \"host=/run/postgresql dbname=frothlet\" or \"postgresql://user@host/db\";\n"
           "                        several frothlet-site processes may share one database\n"
           "  --postgres-connections N   connections per process (default " +
           std::to_string(d.postgresConnections) +
           ")\n"
           "  The schema is created, or migrated, when the site starts.\n"
           "\n"
           "Texts the operator sets (files are read at every request, so edits show at once):\n"
           "  --motd TEXT           message of the day, /demomotd.txt (default: none, 404)\n"
           "  --motd-file FILE      the same from a file\n"
           "  --latest-version TOKEN   latest version, /demo.txt (default " +
           networkVersionToken +
           ")\n"
           "  --version-file FILE   the same from a file\n"
           "  --download LABEL=URL  a download link on /frothlet/update.php; repeat for more\n"
           "  --help-page FILE      the page /frothlet/help.php serves (default: the game's help.html\n"
           "                        beside the program or in its installed data directory)\n"
           "  --newsletter-page FILE   the page /signup.php serves (default: a short built-in page)\n"
           "  --site-name NAME      the maker's name on the built-in pages (default " +
           d.siteName +
           ")\n"
           "\n"
           "Limits:\n"
           "  --max-upload BYTES    largest recording taken (default " +
           std::to_string(d.largestUpload) +
           "); larger: 413 \"too large\"\n"
           "  --uploads-per-minute N   uploads per address and minute, 0 for no limit (default " +
           std::to_string(static_cast<int>(d.uploadsPerMinute)) +
           ")\n"
           "  --upload-burst N      uploads an address may send at once (default " +
           std::to_string(static_cast<int>(d.uploadBurst)) +
           ")\n"
           "  --reads-per-minute N  leaderboard reads per address and minute, 0 for no limit (default " +
           std::to_string(static_cast<int>(d.readsPerMinute)) +
           ")\n"
           "  --read-burst N        reads an address may make at once (default " +
           std::to_string(static_cast<int>(d.readBurst)) +
           ")\n"
           "  --board-cache-ms N    read a day's board from the database at most this often; an upload\n"
           "                        to another process sharing it shows within this time (default " +
           std::to_string(d.boardCacheMs) +
           ", 0: always)\n"
           "  --top N               players a board shows when not asked (default " +
           std::to_string(d.defaultTop) +
           ")\n"
           "  --max-top N           most players a board shows (default " +
           std::to_string(d.largestTop) +
           ")\n"
           "\n"
           "Testing:\n"
           "  --today YYYY-MM-DD    the site's day instead of today's in UTC\n"
           "\n"
           "Paths served:\n"
           "  GET  /demomotd.txt /demo.txt /frothlet/help.php /signup.php /frothlet/update.php\n"
           "  POST /frothlet/daily?name=NAME&date=YYYY-MM-DD   body: the finished course's recording\n"
           "       (a .frothrec file); 201 when verified and kept, otherwise 4xx and one line why:\n"
           "       \"not today's course\", \"incomplete course\", \"replay diverged at step N\",\n"
           "       \"too large\", \"too many uploads, try again later\", ...\n"
           "       The date must be today or yesterday (UTC). Names are cleaned as chat names are.\n"
           "  GET  /frothlet/daily.txt?date=YYYY-MM-DD&top=N   one line a player:\n"
           "       PLACE<TAB>NAME<TAB>THROWS<TAB>POINTS<TAB>DIFFICULTY\n"
           "  GET  /frothlet/daily.json?date=YYYY-MM-DD&top=N  the same as JSON\n"
           "  Ranking: harder difficulty first, then fewest throws, most points, earliest; each\n"
           "  player's best result of the day counts.\n"
           "\n"
           "  --help                this text\n"
           "  --version             the version\n"
           "The log goes to standard error. SIGTERM or SIGINT stops the site.\n";
}

OptionsOutcome parseOptions(int argc, char** argv, SiteConfig& config, std::string& problem)
{
    using Setter = std::function<bool(const std::string&)>;
    // Makes a setter for a numeric field. The value is checked as a double and then cast, so
    // "--threads 2.7" would store 2 in an integer field.
    auto number = [](auto& target, double low, double high) {
        return [&target, low, high](const std::string& v) {
            double value = 0;
            if (!readNumber(v, low, high, value))
                return false;
            // The cast target is the captured field's own type, so one helper serves both integer
            // and double fields.
            target = static_cast<std::remove_reference_t<decltype(target)>>(value);
            return true;
        };
    };
    // Text options take any value, the empty string included.
    auto text = [](std::string& target) {
        return [&target](const std::string& v) {
            target = v;
            return true;
        };
    };
    // The setters capture config's fields by reference and write straight into the caller's
    // config; an option is looked up by exact name after any "=value" has been split off.
    const std::map<std::string, Setter> valued = {
        {"--bind", text(config.bind)},
        {"--port", number(config.port, 0, 65535)},
        {"--threads", number(config.threads, 1, 1024)},
        {"--keep-alive-requests", number(config.keepAliveRequests, 1, 1e9)},
        {"--keep-alive-seconds", number(config.keepAliveSeconds, 1, 3600)},
        {"--database", text(config.database)},
        {"--postgres", text(config.postgres)},
        {"--postgres-connections", number(config.postgresConnections, 1, 256)},
        {"--motd", text(config.motdText)},
        {"--motd-file", text(config.motdFile)},
        {"--latest-version", text(config.latestVersion)},
        {"--version-file", text(config.versionFile)},
        {"--download", [&config](const std::string& v) { config.downloads.push_back(v); return !v.empty(); }},
        {"--help-page", text(config.helpFile)},
        {"--newsletter-page", text(config.newsletterFile)},
        {"--site-name", text(config.siteName)},
        {"--max-upload", number(config.largestUpload, 1024, 1 << 30)},
        {"--uploads-per-minute", number(config.uploadsPerMinute, 0, 1e6)},
        {"--upload-burst", number(config.uploadBurst, 1, 1e6)},
        {"--reads-per-minute", number(config.readsPerMinute, 0, 1e9)},
        {"--read-burst", number(config.readBurst, 1, 1e9)},
        {"--top", number(config.defaultTop, 1, 1000)},
        {"--board-cache-ms", number(config.boardCacheMs, 0, 3600000)},
        {"--max-top", number(config.largestTop, 1, 1000)},
        {"--today",
         [&config](const std::string& v) {
             // A malformed date leaves today empty and fails the parse.
             config.today = parseIsoDate(v);
             return config.today.has_value();
         }},
    };
    // Arguments are taken from left to right. A repeated option overwrites its earlier value,
    // except --download, which appends.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Help and version end parsing at once, even when later arguments are bad.
        if (arg == "--help" || arg == "-h")
            return OptionsOutcome::Help;
        if (arg == "--version")
            return OptionsOutcome::Version;
        // This is the only flag without a value; "--behind-proxy=x" is split and then reported as
        // an unknown "--behind-proxy".
        if (arg == "--behind-proxy") {
            config.behindProxy = true;
            continue;
        }
        std::string value;
        bool hasValue = false;
        // Only arguments starting with "--" are split, at the first '=': "--port=8080" gives
        // "--port" and "8080", and "--site-name=a=b" keeps "a=b".
        if (const std::size_t equals = arg.find('='); equals != std::string::npos && arg.rfind("--", 0) == 0) {
            value = arg.substr(equals + 1);
            arg.erase(equals);
            hasValue = true;
        }
        const auto option = valued.find(arg);
        // Anything not in the table, a stray positional argument included, is refused.
        if (option == valued.end()) {
            problem = "unknown option '" + arg + "'";
            return OptionsOutcome::Bad;
        }
        // Without '=', the next argument is the value whatever it looks like: "--bind --port" sets
        // bind to "--port".
        if (!hasValue) {
            if (i + 1 >= argc) {
                problem = "option '" + arg + "' needs a value";
                return OptionsOutcome::Bad;
            }
            value = argv[++i];
        }
        // A setter that fails its range, number or date check stops parsing and names the value.
        if (!option->second(value)) {
            problem = "bad value '" + value + "' for " + arg;
            return OptionsOutcome::Bad;
        }
    }
    // With "--top 200 --max-top 50" the cap becomes 200, so a board can always show the default
    // count.
    if (config.largestTop < config.defaultTop)
        config.largestTop = config.defaultTop;
    return OptionsOutcome::Run;
}

}  // namespace site
