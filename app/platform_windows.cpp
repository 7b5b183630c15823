#include "app/platform.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <SFML/Window/Window.hpp>

#include "state/Translation.h"

namespace platform {

namespace {

HWND handleOf(const sf::Window& window)
{
    return static_cast<HWND>(window.getSystemHandle());
}

// The pointer confinement: what the player's desktop had before the game
// confined the pointer, and whether the game wants it confined now.
struct PointerClip {
    bool wanted = false;   // the game asked for a confined pointer
    bool applied = false;  // ClipCursor is in force
    RECT before{};         // the clip rectangle to give back
    HWND window = nullptr;
};
PointerClip pointerClip;

void releaseClip()
{
    if (!pointerClip.applied)
        return;
    ClipCursor(&pointerClip.before);
    pointerClip.applied = false;
}

void applyClip()
{
    RECT client{};
    if (pointerClip.window == nullptr || !GetClientRect(pointerClip.window, &client))
        return;
    POINT topLeft{client.left, client.top};
    POINT bottomRight{client.right, client.bottom};
    ClientToScreen(pointerClip.window, &topLeft);
    ClientToScreen(pointerClip.window, &bottomRight);
    if (!pointerClip.applied) {
        if (!GetClipCursor(&pointerClip.before))
            return;
        static bool releaseAtExit = false;
        if (!releaseAtExit) {
            std::atexit(releaseClip);
            releaseAtExit = true;
        }
    }
    const RECT area{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    if (ClipCursor(&area))
        pointerClip.applied = true;
}

bool validHandle(HANDLE handle)
{
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

void connectStandardOutput()
{
    // A windowed program started from a console has no standard output of its
    // own; one whose output was redirected already has a valid handle.
    if (validHandle(GetStdHandle(STD_OUTPUT_HANDLE)))
        return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    if (std::freopen("CONOUT$", "w", stdout) != nullptr)
        std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (!validHandle(GetStdHandle(STD_ERROR_HANDLE)))
        std::freopen("CONOUT$", "w", stderr);
}

sf::Vector2i desktopSize()
{
    return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

double refreshRate()
{
    // The primary display's current mode; 0 and 1 mean the hardware's default.
    DEVMODEW mode{};
    mode.dmSize = sizeof(mode);
    if (!EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode) || mode.dmDisplayFrequency <= 1)
        return 0.0;
    return static_cast<double>(mode.dmDisplayFrequency);
}

sf::Vector2i windowFrameSize(const sf::Window& window)
{
    RECT outer{};
    RECT client{};
    const HWND handle = handleOf(window);
    if (!GetWindowRect(handle, &outer) || !GetClientRect(handle, &client))
        return {0, 0};
    return {(outer.right - outer.left) - (client.right - client.left),
            (outer.bottom - outer.top) - (client.bottom - client.top)};
}

void pumpMessages(sf::Window& window)
{
    MSG message;
    if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    // The pointer is only held while the game window is the one in front.
    const bool inFront = GetForegroundWindow() == handleOf(window);
    if (pointerClip.applied && !inFront)
        releaseClip();
    else if (pointerClip.wanted && !pointerClip.applied && inFront)
        applyClip();
}

void lockPointer(sf::Window& window, bool locked)
{
    pointerClip.wanted = locked;
    pointerClip.window = handleOf(window);
    if (locked)
        applyClip();
    else
        releaseClip();
}

sf::Vector2i pointerPosition(const sf::Window& window)
{
    POINT point{};
    if (!GetCursorPos(&point) || !ScreenToClient(handleOf(window), &point))
        return {0, 0};
    return {static_cast<int>(point.x), static_cast<int>(point.y)};
}

void openUrl(const std::string& url)
{
    if (url.empty())
        return;
    ShellExecuteA(nullptr, "open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

GameFileLocations locateGameFiles()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            path.clear();
            break;
        }
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const char* appData = std::getenv("APPDATA");
    return locateWindowsGameFiles(std::filesystem::path("."), std::filesystem::path(path), appData);
}

}  // namespace platform

std::string platform::userLanguage()
{
    // LANGUAGE and the other variables win when set (a console, the tests);
    // otherwise the language of the user's Windows.
    const auto variable = [](const char* name) -> const char* { return std::getenv(name); };
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = variable(name); value != nullptr && *value != '\0')
            return languageFromEnvironment(variable);
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    if (LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), name, LOCALE_NAME_MAX_LENGTH, 0) <= 0)
        return {};
    std::string locale;
    for (const wchar_t* c = name; *c != 0; ++c)
        locale += *c == L'-' ? '_' : static_cast<char>(*c & 0x7f);
    return shippedLanguageOf(locale);
}
