/*
 * Keeps a token bucket for each address behind one mutex. Each call first refills that address's
 * bucket for the time since its last call, capped at the burst, and then spends one token.
 */
#include "site/RateLimit.h"

#include <algorithm>

namespace site {

bool RateLimit::allow(const std::string& address, Clock::time_point now)
{
    if (m_perSecond <= 0.0)
        return true;
    const std::lock_guard lock(m_mutex);
    if (m_buckets.size() >= mostAddresses)
        forgetFullBuckets(now);
    if (m_buckets.size() >= mostAddresses)
        return false;  // every address is busy: nobody new until some calm down
    // A new address starts with a full bucket.
    auto [it, added] = m_buckets.try_emplace(address, Bucket{m_burst, now});
    Bucket& b = it->second;
    if (!added) {
        const double seconds = std::chrono::duration<double>(now - b.updated).count();
        // At 30 a minute, which is 0.5 a second, 4 idle seconds add 2 tokens. Negative elapsed
        // time adds nothing.
        b.tokens = std::min(m_burst, b.tokens + std::max(seconds, 0.0) * m_perSecond);
        b.updated = now;
    }
    if (b.tokens < 1.0)
        return false;
    b.tokens -= 1.0;
    return true;
}

void RateLimit::forgetFullBuckets(Clock::time_point now)
{
    for (auto it = m_buckets.begin(); it != m_buckets.end();) {
        const double seconds = std::chrono::duration<double>(now - it->second.updated).count();
        // Only buckets that would be full by now are erased; forgetting them loses nothing, since
        // a new entry starts full.
        if (it->second.tokens + seconds * m_perSecond >= m_burst)
            it = m_buckets.erase(it);
        else
            ++it;
    }
}

}  // namespace site
