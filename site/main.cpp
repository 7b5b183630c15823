// frothlet-site: the game's web site. Run with --help for every option.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "site/SiteOptions.h"
#include "site/SiteServer.h"

namespace {

// The server the signal handler asks to stop. It is set only between a successful bind and the
// return of run, so a signal outside that window does nothing.
site::SiteServer* running = nullptr;

void stopOnSignal(int)
{
    if (running)
        running->stop();
}

// The help page the game's data carries: beside the program in a build
// tree, or in the installed data directory.
std::string defaultHelpFile()
{
    std::error_code ignored;
    // If reading /proc/self/exe fails, the error is ignored and the path is empty, so both
    // candidates become relative to the working directory.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ignored).parent_path();
    for (const std::filesystem::path& candidate :
         {self / "resources/help.html", self / "../share/frothlet/resources/help.html"})
        if (std::filesystem::is_regular_file(candidate, ignored))
            return candidate.lexically_normal().string();
    // Empty when neither candidate is a regular file.
    return {};
}

}  // namespace

int main(int argc, char** argv)
{
    site::SiteConfig config;
    // The default is filled in before the options are read.
    config.helpFile = defaultHelpFile();
    std::string problem;
    const site::OptionsOutcome outcome = site::parseOptions(argc, argv, config, problem);
    if (outcome == site::OptionsOutcome::Help) {
        std::fputs(site::helpText().c_str(), stdout);
        return 0;
    }
    if (outcome == site::OptionsOutcome::Version) {
        std::printf("frothlet-site %s\n", site::siteVersion());
        return 0;
    }
    if (outcome == site::OptionsOutcome::Bad) {
        std::fprintf(stderr, "frothlet-site: %s\nTry 'frothlet-site --help'.\n", problem.c_str());
        // Bad usage exits with status 2, apart from the status 1 of the runtime failures below.
        return 2;
    }

    std::string error;
    // An empty postgres setting picks the SQLite file named by config.database, otherwise
    // PostgreSQL with config.postgresConnections. A null store means failure, with the reason in
    // error.
    std::unique_ptr<site::LeaderboardStore> store =
        config.postgres.empty() ? site::openSqliteStore(config.database, error)
                                : site::openPostgresStore(config.postgres, config.postgresConnections, error);
    if (!store) {
        std::fprintf(stderr, "frothlet-site: cannot open the database: %s\n", error.c_str());
        return 1;
    }
    site::SiteServer server(config, std::move(store));
    if (!server.bind()) {
        std::fprintf(stderr, "frothlet-site: cannot listen on %s port %d\n", config.bind.c_str(), config.port);
        return 1;
    }
    // Published only after bind succeeds and before the handlers are installed, so a signal never
    // reaches a server that cannot run.
    running = &server;
    std::signal(SIGINT, stopOnSignal);
    std::signal(SIGTERM, stopOnSignal);
    // Ignoring SIGPIPE keeps a write to a closed client socket from ending the process; the write
    // fails with an error instead.
    std::signal(SIGPIPE, SIG_IGN);
    std::fprintf(stderr, "frothlet-site: listening on %s port %d, leaderboard in %s\n", config.bind.c_str(),
                 server.port(), config.postgres.empty() ? config.database.c_str() : "PostgreSQL");
    const bool served = server.run();
    // Cleared before the server is destroyed at the end of main, so a late signal cannot reach it.
    running = nullptr;
    std::fprintf(stderr, "frothlet-site: stopped\n");
    return served ? 0 : 1;
}
