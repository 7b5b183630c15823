#include "app/platform.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <thread>

#include <SFML/Window/Mouse.hpp>
#include <SFML/Window/VideoMode.hpp>
#include <SFML/Window/Window.hpp>

#include "state/Translation.h"

// After SFML: Xlib's macros (None, Status) would clash with its names.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

extern char** environ;

namespace platform {

void connectStandardOutput()
{
    // A program's standard output is wherever it was started from.
}

sf::Vector2i desktopSize()
{
    const sf::VideoMode mode = sf::VideoMode::getDesktopMode();
    return {static_cast<int>(mode.width), static_cast<int>(mode.height)};
}

double refreshRate()
{
    // The primary screen's current mode, as the X server's RandR tells it.
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 0.0;
    double hz = 0.0;
    if (int event = 0, error = 0; XRRQueryExtension(display, &event, &error)) {
        if (XRRScreenConfiguration* config = XRRGetScreenInfo(display, DefaultRootWindow(display))) {
            hz = XRRConfigCurrentRate(config);
            XRRFreeScreenConfigInfo(config);
        }
    }
    XCloseDisplay(display);
    return hz;
}

sf::Vector2i windowFrameSize(const sf::Window&)
{
    // The window manager draws the frame; X does not tell before it is mapped.
    return {0, 0};
}

void pumpMessages(sf::Window&)
{
    // The window's own event queue is all there is.
}

void lockPointer(sf::Window& window, bool locked)
{
    window.setMouseCursorGrabbed(locked);
}

sf::Vector2i pointerPosition(const sf::Window& window)
{
    return sf::Mouse::getPosition(window);
}

void openUrl(const std::string& url)
{
    if (url.empty())
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ) == 0) {
        // Reap it in the background so no zombie is left behind.
        std::thread([pid] {
            int status = 0;
            waitpid(pid, &status, 0);
        }).detach();
    }
    posix_spawn_file_actions_destroy(&actions);
}

GameFileLocations locateGameFiles()
{
    std::error_code ignored;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", ignored);
    return ::locateGameFiles(std::filesystem::path("."), executable, std::getenv("XDG_CONFIG_HOME"),
                             std::getenv("HOME"));
}

}  // namespace platform

std::string platform::userLanguage()
{
    return languageFromEnvironment([](const char* name) -> const char* { return std::getenv(name); });
}
