// frothlet-netrelay: a bad network on loopback between war games.
//
//   frothlet-netrelay --listen 30036 --delay 40 --jitter 10 --loss 1 --seconds 600
//
// listens on 127.0.0.1:30036 and forwards to the host on 127.0.0.1:30035
// (--target), delaying each datagram by 40 ms plus or minus 10 ms and dropping
// 1 % of them, both ways; --duplicate and --reorder (per cent) send copies and
// hold datagrams back behind later ones. A guest connects to the host address
// "127.0.0.1:30036". The relay stops by itself after --seconds (default 600)
// or on Ctrl-C, and prints what it did.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "UdpRelay.h"

namespace {

volatile std::sig_atomic_t interrupted = 0;

void onSignal(int)
{
    interrupted = 1;
}

int usage()
{
    std::fputs("usage: frothlet-netrelay --listen PORT [--target PORT] [--delay MS] [--jitter MS]\n"
               "       [--loss PERCENT] [--duplicate PERCENT] [--reorder PERCENT] [--seed N] [--seconds N]\n",
               stderr);
    return 2;
}

bool number(const char* text, double lowest, double highest, double& value)
{
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && value >= lowest && value <= highest;
}

}  // namespace

int main(int argc, char** argv)
{
    double listen = -1, target = 30035, seconds = 600, seed = 1;
    netrelay::Link link;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc)
            return usage();
        const char* value = argv[++i];
        double percent = 0;
        bool good = true;
        if (option == "--listen")
            good = number(value, 1, 65535, listen);
        else if (option == "--target")
            good = number(value, 1, 65535, target);
        else if (option == "--delay")
            good = number(value, 0, 10000, link.delayMs);
        else if (option == "--jitter")
            good = number(value, 0, 10000, link.jitterMs);
        else if (option == "--seconds")
            good = number(value, 1, 86400, seconds);
        else if (option == "--seed")
            good = number(value, 0, 4294967295.0, seed);
        else if (option == "--loss" && (good = number(value, 0, 100, percent)))
            link.loss = percent / 100.0;
        else if (option == "--duplicate" && (good = number(value, 0, 100, percent)))
            link.duplicate = percent / 100.0;
        else if (option == "--reorder" && (good = number(value, 0, 100, percent)))
            link.reorder = percent / 100.0;
        else if (option != "--loss" && option != "--duplicate" && option != "--reorder")
            good = false;
        if (!good)
            return usage();
    }
    if (listen < 0)
        return usage();
    netrelay::RelaySettings settings =
        netrelay::symmetric(link, static_cast<std::uint16_t>(target),
                            std::chrono::milliseconds(static_cast<long long>(seconds * 1000)),
                            static_cast<std::uint32_t>(seed));
    settings.listenPort = static_cast<std::uint16_t>(listen);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    netrelay::UdpRelay relay(settings);
    if (!relay.ok()) {
        std::fprintf(stderr, "frothlet-netrelay: cannot listen on 127.0.0.1:%d\n", static_cast<int>(listen));
        return 1;
    }
    std::printf("relay %s -> 127.0.0.1:%d, %.0f ms +- %.0f ms, %.1f %% lost\n", relay.address().c_str(),
                static_cast<int>(target), link.delayMs, link.jitterMs, 100.0 * link.loss);
    std::fflush(stdout);
    while (relay.running() && !interrupted)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    relay.stop();
    const netrelay::UdpRelay::Counts c = relay.counts();
    for (int d = 0; d < 2; ++d)
        std::printf("%s: %llu received, %llu lost, %llu duplicated, %llu held back, %llu sent\n",
                    d == 0 ? "to host " : "to guest", static_cast<unsigned long long>(c.received[d]),
                    static_cast<unsigned long long>(c.dropped[d]), static_cast<unsigned long long>(c.duplicated[d]),
                    static_cast<unsigned long long>(c.reordered[d]), static_cast<unsigned long long>(c.sent[d]));
    return 0;
}
