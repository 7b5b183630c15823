// A new, empty directory of the test's own under the system's temporary
// folder, on every system the tests run on.
#pragma once

#include <filesystem>
#include <random>
#include <string>

inline std::filesystem::path makeTemporaryDirectory(const std::string& prefix)
{
    std::random_device entropy;
    std::mt19937_64 pick(entropy());
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (;;) {
        const std::filesystem::path candidate = base / (prefix + "-" + std::to_string(pick() % 1000000000u));
        // create_directory is false when the name is already taken.
        if (std::filesystem::create_directory(candidate))
            return candidate;
    }
}
