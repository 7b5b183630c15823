/*
 * Each line is written, then flushed immediately.
 */
#include "state/Say.h"

#include <cstdio>

void say(const char* line)
{
    std::fputs(line, stdout);
    std::fflush(stdout);
}

void say(const std::string& line)
{
    say(line.c_str());
}
