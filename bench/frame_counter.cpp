// A small LD_PRELOAD library for the frame-pacing benchmark: it counts the
// OpenGL draw calls the program makes and, at every buffer swap, appends one
// line "<wall-clock ns> <draw calls since the last swap> <process CPU ns>" to
// the file named by FROTHLET_FRAME_LOG. It changes nothing the program draws.
//
// Under callgrind (bench/frame-cost.sh) it also measures whole frames: when
// the file named by FROTHLET_COST_TRIGGER appears holding "<label> <frames>",
// the next swap starts the count and the swap <frames> later dumps it under
// that label, then the file "<trigger>.done" appears.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <GL/gl.h>
#include <GL/glx.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define FRAME_COST_COUNTS 1
#endif

namespace {

unsigned long drawCalls = 0;
std::FILE* logFile = nullptr;
bool logOpened = false;

template <typename F>
F next(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

long long nanoseconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

void logFrame()
{
    if (!logOpened) {
        logOpened = true;
        if (const char* path = std::getenv("FROTHLET_FRAME_LOG"))
            logFile = std::fopen(path, "w");
    }
    if (logFile) {
        std::fprintf(logFile, "%lld %lu %lld\n", nanoseconds(CLOCK_REALTIME), drawCalls,
                     nanoseconds(CLOCK_PROCESS_CPUTIME_ID));
        std::fflush(logFile);
    }
    drawCalls = 0;
}

#ifdef FRAME_COST_COUNTS
int framesLeft = 0;
char costLabel[128];

void countFrameCost()
{
    static const char* trigger = std::getenv("FROTHLET_COST_TRIGGER");
    if (!trigger)
        return;
    if (framesLeft > 0) {
        if (--framesLeft == 0) {
            CALLGRIND_DUMP_STATS_AT(costLabel);
            CALLGRIND_STOP_INSTRUMENTATION;
            char done[4096];
            std::snprintf(done, sizeof done, "%s.done", trigger);
            if (std::FILE* f = std::fopen(done, "w"))
                std::fclose(f);
        }
        return;
    }
    std::FILE* f = std::fopen(trigger, "r");
    if (!f)
        return;
    int frames = 0;
    const bool read = std::fscanf(f, "%127s %d", costLabel, &frames) == 2;
    std::fclose(f);
    unlink(trigger);
    if (!read || frames <= 0)
        return;
    framesLeft = frames;
    CALLGRIND_START_INSTRUMENTATION;
    CALLGRIND_ZERO_STATS;
}
#else
void countFrameCost() {}
#endif

}  // namespace

extern "C" {

void glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    static auto real = next<void (*)(GLenum, GLint, GLsizei)>("glDrawArrays");
    ++drawCalls;
    real(mode, first, count);
}

void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    static auto real = next<void (*)(GLenum, GLsizei, GLenum, const void*)>("glDrawElements");
    ++drawCalls;
    real(mode, count, type, indices);
}

void glDrawRangeElements(GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum type, const void* indices)
{
    static auto real = next<void (*)(GLenum, GLuint, GLuint, GLsizei, GLenum, const void*)>("glDrawRangeElements");
    ++drawCalls;
    real(mode, start, end, count, type, indices);
}

void glBegin(GLenum mode)
{
    static auto real = next<void (*)(GLenum)>("glBegin");
    ++drawCalls;
    real(mode);
}

void glXSwapBuffers(Display* display, GLXDrawable drawable)
{
    static auto real = next<void (*)(Display*, GLXDrawable)>("glXSwapBuffers");
    real(display, drawable);
    logFrame();
    countFrameCost();
}

}  // extern "C"
