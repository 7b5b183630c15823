// While one of these lives, the game's diagnostic lines go nowhere: for tools
// and benchmarks that step the game and print a report of their own.
#pragma once

class QuietStdout {
public:
    QuietStdout();
    ~QuietStdout();
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;

private:
    int m_saved = -1;  // standard output as it was, restored at the end
};
