// The game's diagnostic lines on standard output ("Reset!", "Level over", the
// network's "NET :: ..." lines): written whole and flushed at once, so a log
// read while the game runs is never a line behind.
#pragma once

#include <string>

void say(const char* line);
void say(const std::string& line);
