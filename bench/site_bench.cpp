// The site's figures: how many nine-level courses of the day one core
// verifies a second, how long an upload waits for its answer over HTTP, and
// how many board reads a second the site serves to 100 clients at once (wrk
// on loopback), with the store given: an SQLite file, or PostgreSQL with
// --postgres CONNINFO. It only reports; nothing fails for being slow.
//   frothlet_site_bench [--postgres CONNINFO] [--seconds N]
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "site/SiteServer.h"
#include "state/PercentEncode.h"
#include "state/QuietStdout.h"
#include "tests/ScriptedSession.h"
#include "world/Recording.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr CalendarDate day{2026, 12, 13};

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Processor time of this thread, or of the whole process: on a machine busy
// with other work these say what the site costs, whatever its share of it.
double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

std::string run(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string postgres;
    int seconds = 10;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--postgres")
            postgres = argv[i + 1];
        else if (option == "--seconds")
            seconds = std::max(1, std::atoi(argv[i + 1]));
    }
    const std::string storeName = postgres.empty() ? "SQLite" : "PostgreSQL";

    std::string bytes;
    {
        QuietStdout quiet;
        bytes = replay::encode(playDailyCourse(day, 0));
    }

    // Verifying, on this thread alone: one core.
    int verified = 0;
    const double verifyCpuStart = threadCpuSeconds();
    const auto verifyStart = Clock::now();
    while (secondsSince(verifyStart) < 5.0 || verified < 3) {
        QuietStdout quiet;
        if (!site::checkDailyRecording(bytes, isoDate(day), day).entry)
            return 1;
        ++verified;
    }
    const double perSecond = verified / secondsSince(verifyStart);
    const double perCpuSecond = verified / (threadCpuSeconds() - verifyCpuStart);
    std::printf("recording: nine-level course of the day, %zu bytes\n", bytes.size());
    std::printf("verified per second per core: %.2f of processor time (%.0f ms each); %.2f by the clock\n",
                perCpuSecond, 1000.0 / perCpuSecond, perSecond);

    std::string error;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("frothlet-site-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::unique_ptr<site::LeaderboardStore> store =
        postgres.empty() ? site::openSqliteStore((dir / "board.db").string(), error)
                         : site::openPostgresStore(postgres, 8, error);
    if (!store) {
        std::fprintf(stderr, "cannot open the store: %s\n", error.c_str());
        return 1;
    }
    // A day with a full board: 200 players.
    for (int i = 0; i < 200; ++i)
        store->add({"Player " + std::to_string(i), isoDate(day), i % 3, 9 + i % 40, 1000 + 37 * i, 1000 + i});

    site::SiteConfig config;
    config.port = 0;
    config.today = day;
    config.uploadsPerMinute = 0;
    config.readsPerMinute = 0;
    site::SiteServer server(config, std::move(store));
    if (!server.bind())
        return 1;
    std::thread serving([&server] { server.run(); });

    // Upload to answer, over HTTP: the time a player's game waits.
    std::vector<double> waits;
    httplib::Client client("127.0.0.1", server.port());
    client.set_read_timeout(std::chrono::seconds(60));
    bool uploadsOk = true;
    for (int i = 0; i < 10; ++i) {
        const auto start = Clock::now();
        const httplib::Result res = client.Post(std::string(site::uploadPath) + "?name=" +
                                                    percentEncoded("Bench " + std::to_string(i)) +
                                                    "&date=" + isoDate(day),
                                                bytes, "application/octet-stream");
        waits.push_back(secondsSince(start));
        uploadsOk = uploadsOk && res && res->status == 201;
    }
    std::sort(waits.begin(), waits.end());
    std::printf("upload to answer (%s): median %.0f ms, slowest %.0f ms of %zu%s\n", storeName.c_str(),
                waits[waits.size() / 2] * 1000.0, waits.back() * 1000.0, waits.size(),
                uploadsOk ? "" : " (SOME UPLOADS FAILED)");

    // Board reads with 100 clients at once.
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + site::boardTextPath + "?top=10";
    const double readCpuStart = processCpuSeconds();
    const std::string report =
        run("wrk -t2 -c100 -d" + std::to_string(seconds) + "s --latency '" + url + "' 2>&1");
    std::smatch m;
    const std::string rate = std::regex_search(report, m, std::regex("Requests/sec:\\s*([0-9.]+)")) ? m[1].str() : "?";
    const std::string total =
        std::regex_search(report, m, std::regex("([0-9]+) requests in")) ? m[1].str() : "?";
    const std::string p99 = std::regex_search(report, m, std::regex("99%\\s+([0-9.]+[a-z]+)")) ? m[1].str() : "?";
    const std::string non2xx =
        std::regex_search(report, m, std::regex("Non-2xx or 3xx responses: ([0-9]+)")) ? m[1].str() : "0";
    const std::string socketErrors =
        std::regex_search(report, m, std::regex("Socket errors: ([^\n]+)")) ? m[1].str() : "none";
    std::printf("board reads with 100 clients (%s): %s a second, %s in %d s, 99th percentile %s, "
                "error answers %s, socket errors %s\n",
                storeName.c_str(), rate.c_str(), total.c_str(), seconds, p99.c_str(), non2xx.c_str(),
                socketErrors.c_str());
    if (total != "?")
        std::printf("board reads per second of the site's processor time (%s): %.0f\n", storeName.c_str(),
                    std::stod(total) / (processCpuSeconds() - readCpuStart));
    if (rate == "?")
        std::fprintf(stderr, "%s\n", report.c_str());

    server.stop();
    serving.join();
    std::filesystem::remove_all(dir);
    return 0;
}
