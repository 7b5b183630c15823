// Any bytes as an upload to the site's daily board: a player name, a claimed
// day and a recording. The upload path (name cleaning, day check, reading,
// the course check, replaying, storing) must never crash, and whatever it
// keeps must be a clean name on the claimed day. Most recordings are also
// tried behind a valid header and checksum, to reach the course checks.
#include <cstddef>
#include <cstdint>
#include <string>

#include "site/SiteServer.h"
#include "state/GameState.h"
#include "world/Recording.h"

namespace {

site::SiteServer& server()
{
    static site::SiteServer* s = [] {
        site::SiteConfig config;
        config.uploadsPerMinute = 0;
        config.today = CalendarDate{2026, 12, 13};
        std::string error;
        return new site::SiteServer(config, site::openSqliteStore(":memory:", error));
    }();
    return *s;
}

void upload(const std::string& body, const std::string& name, const std::string& date)
{
    const site::UploadVerdict verdict = server().upload(body, name, date, "192.0.2.1");
    if (verdict.reason.empty() || verdict.reason.find('\n') != std::string::npos)
        __builtin_trap();
    if (verdict.entry) {
        for (const char c : verdict.entry->name)
            if (static_cast<unsigned char>(c) < 32 || c == 127)
                __builtin_trap();
        if (verdict.entry->date != date)
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::size_t nameLength = std::min<std::size_t>(data[0], size - 2);
    const std::string name(reinterpret_cast<const char*>(data) + 2, nameLength);
    static const char* const dates[] = {"2026-12-13", "2026-12-12", "2026-12-11", "2026-02-30", ""};
    const std::string date = dates[data[1] % 5];
    const std::string rest(reinterpret_cast<const char*>(data) + 2 + nameLength, size - 2 - nameLength);
    upload(rest, name, date);
    upload(replay::sealed(replay::fileHeader(GameState().localVersion) + rest), name, date);
    return 0;
}
