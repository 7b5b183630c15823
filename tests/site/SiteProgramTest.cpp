// The frothlet-site program itself: its help says everything an operator
// sets, and it serves until it is told to stop.
#include <gtest/gtest.h>

#include <httplib.h>

#include <csignal>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <vector>
#include <unistd.h>

#include "site/SiteOptions.h"

namespace {

// A missing file gives an empty string, so the polling loop below keeps waiting until the child
// has opened the log.
std::string readAll(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// FROTHLET_SITE_BINARY is a string literal, joined with " --help" at compile time. Each word is
// matched as a substring anywhere in the output.
TEST(SiteProgram, HelpNamesEveryOptionAndPath)
{
    FILE* out = popen(FROTHLET_SITE_BINARY " --help", "r");
    ASSERT_TRUE(out);
    std::string help;
    char buffer[4096];
    // Reads the whole output until fread returns 0 at end of file.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;)
        help.append(buffer, n);
    // pclose returns the child's wait status, so 0 means a normal exit with code 0.
    EXPECT_EQ(pclose(out), 0);
    for (const char* word : {"--port", "--bind", "127.0.0.1", "--threads", "--keep-alive-requests",
                             "--keep-alive-seconds", "--database", "--postgres", "--postgres-connections", "--motd",
                             "--motd-file", "--latest-version", "--version-file", "--download", "--help-page",
                             "--newsletter-page", "--site-name", "--max-upload", "--uploads-per-minute",
                             "--upload-burst", "--reads-per-minute", "--read-burst", "--board-cache-ms", "--top",
                             "--max-top", "--today", "--behind-proxy", "--version", "/demomotd.txt", "/demo.txt",
                             "/frothlet/help.php", "/signup.php", "/frothlet/update.php", "/frothlet/daily",
                             "not today's course", "too large", "HTTPS"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
}

TEST(SiteProgram, ServesOnTheAskedAddressAndStopsOnTerm)
{
    // The process id in the directory name keeps concurrent test runs from sharing files.
    const std::string dir = std::filesystem::temp_directory_path() / ("frothlet-site-run-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string log = dir + "/log";
    // The child sends its stderr to the log and runs the site on port 0. _exit(127) runs only if
    // execl fails, and it skips the parent's exit handlers and test teardown inside the child.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::freopen(log.c_str(), "w", stderr);
        execl(FROTHLET_SITE_BINARY, "frothlet-site", "--port", "0", "--database", (dir + "/board.db").c_str(),
              "--motd", "Welcome to the slide", nullptr);
        _exit(127);
    }
    // The log names the port once the site listens.
    const std::string listening = "listening on 127.0.0.1 port ";
    std::string text;
    // This tries for up to 6000 × 10 ms, about a minute. waitpid with WNOHANG returns 0 while the
    // child lives, so a site that dies early fails at once and shows its log.
    for (int tries = 0; tries < 6000 && text.find(listening) == std::string::npos; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        text = readAll(log);
        ASSERT_EQ(waitpid(child, nullptr, WNOHANG), 0) << "the site ended: " << text;
    }
    const std::size_t at = text.find(listening);
    ASSERT_NE(at, std::string::npos) << text;
    // atoi reads the digits after the phrase and stops at the first non-digit, so "...port
    // 41237\n" gives 41237.
    httplib::Client client("127.0.0.1", std::atoi(text.c_str() + at + listening.size()));
    const httplib::Result motd = client.Get("/demomotd.txt");
    ASSERT_TRUE(motd);
    EXPECT_EQ(motd->body, "Welcome to the slide");
    // The database file must exist once the site listens, before any upload.
    EXPECT_TRUE(std::filesystem::exists(dir + "/board.db"));

    // On SIGTERM the site must exit with status 0 and write its stopped line to the log.
    kill(child, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readAll(log);
    EXPECT_NE(readAll(log).find("frothlet-site: stopped"), std::string::npos);
    std::filesystem::remove_all(dir);
}

// Every option the help shows is one the site takes, with a value of the
// kind the help names.
TEST(SiteProgram, TakesEveryOptionItsHelpShows)
{
    // Maps the value placeholder that follows an option in the help to a sample of that kind. An
    // option whose next word is not a key here is passed without a value.
    const std::map<std::string, std::string> sample = {
        {"ADDRESS", "127.0.0.1"}, {"N", "7"},           {"FILE", "x.txt"},     {"CONNINFO", "dbname=x"},
        {"TEXT", "Hello"},        {"TOKEN", "v2"},      {"LABEL=URL", "a=b"},  {"BYTES", "4096"},
        {"NAME", "Maker"},        {"YYYY-MM-DD", "2026-12-13"}};
    std::istringstream lines(site::helpText());
    int options = 0;
    for (std::string line; std::getline(lines, line);) {
        // Only lines beginning with two spaces and "--" are treated as option lines.
        if (line.rfind("  --", 0) != 0)
            continue;
        std::istringstream words(line);
        std::string option, value;
        words >> option >> value;
        if (option == "--help" || option == "--version")
            continue;
        std::vector<std::string> argv = {"frothlet-site", option};
        if (const auto kind = sample.find(value); kind != sample.end())
            argv.push_back(kind->second);
        // The pointers refer into the strings in argv, which therefore must outlive the parse
        // call. No terminating null pointer is added; argc carries the count.
        std::vector<char*> args;
        for (std::string& a : argv)
            args.push_back(a.data());
        site::SiteConfig config;
        std::string problem;
        EXPECT_EQ(site::parseOptions(static_cast<int>(args.size()), args.data(), config, problem),
                  site::OptionsOutcome::Run)
            << line << ": " << problem;
        ++options;
    }
    // Guards against a change in the help format that would make the loop check nothing.
    EXPECT_GT(options, 20);
}

// std::system returns a wait status, and WEXITSTATUS extracts the exit code, 2 for a rejected
// option. Port 99999 is out of range.
TEST(SiteProgram, RefusesABadOptionWithAHint)
{
    EXPECT_EQ(WEXITSTATUS(std::system(FROTHLET_SITE_BINARY " --port 99999 2>/dev/null")), 2);
    EXPECT_EQ(WEXITSTATUS(std::system(FROTHLET_SITE_BINARY " --no-such-thing 2>/dev/null")), 2);
}

}  // namespace
