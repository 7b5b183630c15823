/*
 * Starts the game binary with posix_spawn inside a fresh temporary directory that holds copied
 * resources and an optional settings file, and sends its standard output and error to files there.
 * The child's environment is the inherited one with an English locale, the test's own entries and,
 * unless one is given, a null OpenAL driver. window() must find the game's window before input,
 * screenshots or closing can reach it. Windows are claimed in a set shared by every GameProcess,
 * so two games never take the same window. running() is the only place that reaps the child, and
 * waitForExit, the destructor and killNow all go through it.
 */
#include "Harness.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

// The test process's own environment: runCommand hands it on unchanged, and the constructor copies
// it before adjusting it.
extern char** environ;

namespace fs = std::filesystem;

namespace e2e {

namespace {

// Windows of the games this test run has started and not yet ended: all
// are called "Frothlet", so a new game's window is the one nobody has claimed.
std::set<unsigned long>& claimedWindows()
{
    // Entries are removed by the destructor and by running() once it sees the process end, so an
    // id the server reuses can be claimed again.
    static std::set<unsigned long> windows;
    return windows;
}

// The pointers point into the strings, so `strings` must outlive the result and must not grow. The
// trailing nullptr ends the list, as argv and envp require.
std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> result;
    for (std::string& s : strings)
        result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

// mkdtemp overwrites the XXXXXX in place, which is why the string's own buffer is passed. An empty
// result means no directory was made.
std::string makeTempDir()
{
    std::string pattern = (fs::temp_directory_path() / "frothlet-e2e-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return {};
    return pattern;
}

}  // namespace

std::string windowedSettings(int inputDevice, bool autoPause)
{
    std::ostringstream s;
    s << "3\n1024\n768\n32\n4\n50\n0\n1\n0\n" << (autoPause ? 1 : 0) << "\n1\n1\n1\n0\n"
      << inputDevice << "\n1000\n3\n3\nTester\n\n";
    return s.str();
}

LaunchOptions windowed()
{
    LaunchOptions options;
    options.settings = windowedSettings();
    return options;
}

// The whole output is read before waitpid, so a child that writes more than a pipe holds cannot
// block forever. Only standard output is captured. posix_spawnp searches PATH for argv[0].
int runCommand(const std::vector<std::string>& argv, std::string* output)
{
    std::vector<std::string> args = argv;
    std::vector<char*> raw = pointers(args);
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, raw[0], &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must be closed, or read would never see end of file after
    // the child exits.
    close(pipeFds[1]);
    std::string text;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    // When the spawn failed there is no child to wait for.
    if (spawned != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    if (output)
        *output = text;
    // A child ended by a signal also gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

GameProcess::GameProcess(const LaunchOptions& options) : m_dir(makeTempDir())
{
    if (options.withResources)
        fs::copy(FROTHLET_RESOURCES, fs::path(m_dir) / "resources", fs::copy_options::recursive);
    // An empty string writes no settings.cfg at all, so the game starts without one.
    if (!options.settings.empty())
        std::ofstream(fs::path(m_dir) / "settings.cfg", std::ios::binary) << options.settings;
    for (const auto& [name, text] : options.files)
        std::ofstream(fs::path(m_dir) / name, std::ios::binary) << text;

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    // The game speaks English unless a test asks for another language.
    for (const char* name : {"LANGUAGE=", "LC_ALL=", "LC_MESSAGES=", "LANG="})
        std::erase_if(env, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
    // Locale variables are removed above and set here, so the output and pictures the tests match
    // stay English.
    env.emplace_back("LANG=C.UTF-8");
    env.emplace_back("LANGUAGE=en");
    bool hasAudioDriver = false;
    for (const std::string& extra : options.environment) {
        // A test's own entry replaces one inherited under the same name.
        const std::string name = extra.substr(0, extra.find('=') + 1);
        std::erase_if(env, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
        env.push_back(extra);
        // Any ALSOFT_ entry stops the null audio driver from being added below.
        hasAudioDriver = hasAudioDriver || extra.rfind("ALSOFT_", 0) == 0;
    }
    if (!hasAudioDriver)
        env.emplace_back("ALSOFT_DRIVERS=null");
    std::vector<char*> envp = pointers(env);
    // FROTHLET_E2E_GAME starts another build of the game instead of this one
    // (scripts/test-windows.sh: the Windows game under Wine).
    const char* otherGame = std::getenv("FROTHLET_E2E_GAME");
    const std::string binary = !options.binary.empty() ? options.binary
                               : otherGame != nullptr  ? otherGame
                                                       : FROTHLET_BINARY;
    std::vector<std::string> args{binary};
    std::vector<char*> argv = pointers(args);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The game runs in m_dir, so its relative paths (settings.cfg, resources, highscores.cfg)
    // resolve inside the temporary directory.
    posix_spawn_file_actions_addchdir_np(&actions, m_dir.c_str());
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (m_dir + "/stdout.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (m_dir + "/stderr.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so the binary must be a path. On failure m_pid stays -1,
    // running() answers false and window() gives 0.
    if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0)
        m_pid = pid;
    posix_spawn_file_actions_destroy(&actions);
}

GameProcess::~GameProcess()
{
    // The window is released before the kill, so a later game can claim the id.
    claimedWindows().erase(m_window);
    if (running()) {
        kill(m_pid, SIGKILL);
        waitForExit(std::chrono::seconds(5));
    }
    std::error_code ignored;
    // With FROTHLET_KEEP_E2E set, the directory stays behind to be inspected.
    if (!std::getenv("FROTHLET_KEEP_E2E"))
        fs::remove_all(m_dir, ignored);
}

// Reads the whole file again on each call, so it sees everything written so far.
std::string GameProcess::output() const
{
    std::ifstream in(m_dir + "/stdout.txt", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    // The Windows game (FROTHLET_E2E_GAME) ends its lines as Windows does,
    // with a carriage return before the newline: the lines are the same.
    std::string text = s.str();
    std::erase(text, '\r');
    return text;
}

bool GameProcess::waitForOutput(const std::string& text, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (output().find(text) != std::string::npos)
            return true;
        if (!running())
            return output().find(text) != std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// The id is cached after the first success. Otherwise up to 200 searches run about 100 ms apart,
// and they stop early if the game exits.
unsigned long GameProcess::window()
{
    if (m_window)
        return m_window;
    for (int attempt = 0; attempt < 200 && running(); ++attempt) {
        std::string out;
        runCommand({"xdotool", "search", "--onlyvisible", "--name", "^Frothlet$"}, &out);
        std::istringstream found(out);
        unsigned long id = 0;
        // xdotool prints one id per line. Claimed ids are skipped, and id ends at 0 when every
        // listed window is already taken.
        while (found >> id && claimedWindows().count(id) != 0)
            id = 0;
        if (id != 0) {
            m_window = id;
            claimedWindows().insert(id);
            // The window is moved to the top-left corner and focused so that keys reach it, and
            // then the game gets a short settle.
            runCommand({"xdotool", "windowmove", std::to_string(m_window), "0", "0"});
            runCommand({"xdotool", "windowfocus", std::to_string(m_window)});
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            return m_window;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 0;
}

void GameProcess::moveMouse(int x, int y)
{
    runCommand({"xdotool", "mousemove", "--window", std::to_string(window()), std::to_string(x), std::to_string(y)});
}

// The pointer moves first and rests for 100 ms, so the game registers the hover before the click.
// The click itself goes to wherever the pointer is.
void GameProcess::click(int x, int y, int button)
{
    moveMouse(x, y);
    pause(std::chrono::milliseconds(100));
    runCommand({"xdotool", "click", std::to_string(button)});
    pause(std::chrono::milliseconds(150));
}

void GameProcess::key(const std::string& keysym)
{
    runCommand({"xdotool", "key", "--window", std::to_string(window()), keysym});
    pause(std::chrono::milliseconds(150));
}

void GameProcess::holdKey(const std::string& keysym, std::chrono::milliseconds time)
{
    runCommand({"xdotool", "keydown", "--window", std::to_string(window()), keysym});
    pause(time);
    runCommand({"xdotool", "keyup", "--window", std::to_string(window()), keysym});
}

void GameProcess::pause(std::chrono::milliseconds time)
{
    std::this_thread::sleep_for(time);
}

void GameProcess::bringToFront()
{
    const std::string id = std::to_string(window());
    runCommand({"xdotool", "windowraise", id});
    runCommand({"xdotool", "windowfocus", id});
    // A frame or two to draw what was hidden.
    pause(std::chrono::milliseconds(300));
}

// ImageMagick's import writes shot.png in the game's directory, overwriting it on each call. If
// loading fails, the image stays 0 x 0.
sf::Image GameProcess::screenshot()
{
    // With two games on the display the other one may cover this window.
    if (claimedWindows().size() > 1)
        bringToFront();
    const std::string file = m_dir + "/shot.png";
    runCommand({"import", "-window", std::to_string(window()), file});
    sf::Image image;
    image.loadFromFile(file);
    return image;
}

sf::Image GameProcess::grab()
{
    sf::Image image;
    const unsigned long id = window();
    Display* display = XOpenDisplay(nullptr);
    if (!display || !id) {
        if (display)
            XCloseDisplay(display);
        return image;
    }
    // A window that went away since is no reason to end the test run.
    const XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    XWindowAttributes attributes{};
    XImage* pixels = nullptr;
    if (XGetWindowAttributes(display, id, &attributes))
        pixels = XGetImage(display, id, 0, 0, static_cast<unsigned>(attributes.width),
                           static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (pixels) {
        // Channel masks give each colour's place in a pixel.
        auto channel = [](unsigned long value, unsigned long mask) {
            if (!mask)
                return std::uint8_t{0};
            while (!(mask & 1)) {
                mask >>= 1;
                value >>= 1;
            }
            // The value is scaled to 0..255. For a 5-bit mask 0x1f, a value of 16 gives 16 * 255 /
            // 31 = 131, and 31 gives 255.
            return static_cast<std::uint8_t>((value & mask) * 255 / mask);
        };
        image.create(static_cast<unsigned>(pixels->width), static_cast<unsigned>(pixels->height));
        for (int y = 0; y < pixels->height; ++y)
            for (int x = 0; x < pixels->width; ++x) {
                const unsigned long p = XGetPixel(pixels, x, y);
                image.setPixel(static_cast<unsigned>(x), static_cast<unsigned>(y),
                               sf::Color(channel(p, pixels->red_mask), channel(p, pixels->green_mask),
                                         channel(p, pixels->blue_mask)));
            }
        XDestroyImage(pixels);
    }
    // XSync makes pending errors arrive while the silent handler is still installed.
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return image;
}

void GameProcess::closeWindow()
{
    const unsigned long id = window();
    Display* display = XOpenDisplay(nullptr);
    if (!display || !id)
        return;
    // This is the WM_DELETE_WINDOW client message a window manager sends when the close button is
    // pressed.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = id;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", True);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, id, False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
}

// Uses waitpid with WNOHANG, so a check never blocks. A waitpid error gives false without marking
// the process as exited.
bool GameProcess::running()
{
    if (m_pid <= 0 || m_exited)
        return false;
    int status = 0;
    const pid_t r = waitpid(m_pid, &status, WNOHANG);
    if (r == m_pid) {
        m_exited = true;
        // Its window is gone, and the server may hand the same id to the next game.
        claimedWindows().erase(m_window);
        // A signal gives 128 plus its number, so SIGKILL reads as 137.
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    return r == 0;
}

// Gives -1 both on timeout and for a game that never started, because m_exited stays false in both
// cases.
int GameProcess::waitForExit(std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (!running())
            return m_exited ? m_status : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
}

void GameProcess::killNow()
{
    if (!running())
        return;
    kill(m_pid, SIGKILL);
    waitForExit(std::chrono::seconds(5));
}

// Samples every second pixel in both directions and counts one as lit when r + g + b exceeds 24. A
// 1024 x 768 image gives 512 * 384 = 196608 samples, and an odd width of 5 samples x = 0, 2 and 4,
// which is (5 + 1) / 2.
double litShare(const sf::Image& image)
{
    const sf::Vector2u size = image.getSize();
    if (size.x == 0 || size.y == 0)
        return 0.0;
    std::size_t lit = 0;
    for (unsigned y = 0; y < size.y; y += 2)
        for (unsigned x = 0; x < size.x; x += 2) {
            const sf::Color c = image.getPixel(x, y);
            if (c.r + c.g + c.b > 24)
                ++lit;
        }
    return static_cast<double>(lit) / static_cast<double>(((size.x + 1) / 2) * ((size.y + 1) / 2));
}

}  // namespace e2e
