// How often one address may ask: a bucket of tokens per address that fills
// at a steady rate up to a burst. The table forgets full buckets when it
// grows, so a flood of addresses cannot make it grow without end.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace site {

class RateLimit {
public:
    using Clock = std::chrono::steady_clock;

    // `perMinute` requests a minute on average, up to `burst` at once; a
    // rate of 0 lets everything through.
    RateLimit(double perMinute, double burst) : m_perSecond(perMinute / 60.0), m_burst(burst) {}

    // Takes a token for `address`; false when its bucket is empty.
    bool allow(const std::string& address, Clock::time_point now = Clock::now());

    static constexpr std::size_t mostAddresses = 100000;

private:
    struct Bucket {
        double tokens = 0.0;
        Clock::time_point updated;
    };
    void forgetFullBuckets(Clock::time_point now);

    double m_perSecond;
    double m_burst;
    std::mutex m_mutex;
    std::unordered_map<std::string, Bucket> m_buckets;
};

}  // namespace site
