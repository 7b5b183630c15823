// The small "name value" files kept beside the settings (controls.cfg,
// language.cfg): one setting a line, an unknown line skipped, a value out of
// range or unreadable leaving the default.
#pragma once

#include <istream>
#include <string>

// Calls `use(name, value)` for each line "name value" of the text.
template <typename Use>
void readConfigLines(std::istream& in, Use use)
{
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t space = line.find(' ');
        if (space != std::string::npos)
            use(line.substr(0, space), line.substr(space + 1));
    }
}

// Stores a value read from the file when it lies in [low, high].
void readInto(int& field, const std::string& text, int low, int high);
