/*
 * Picks the OpenGL context settings for the game window: version 2.0, no depth or stencil buffer,
 * and the asked-for multisampling unless a probe context reports a renderer whose lowercased name
 * holds a listed software name.
 */
#include "app/GameWindow.h"

#include <algorithm>
#include <array>
#include <cctype>

#include <SFML/Window/Context.hpp>

namespace {

// The enum value glGetString takes to return the renderer's name.
constexpr unsigned glRenderer = 0x1F01;  // GL_RENDERER

std::string lowered(std::string_view text)
{
    std::string out(text);
    // Going through unsigned char keeps std::tolower defined for bytes above 127.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace

bool isSoftwareRenderer(std::string_view name)
{
    static constexpr std::array<std::string_view, 5> software = {"llvmpipe", "softpipe", "swrast",
                                                                 "software rasterizer", "gdi generic"};
    const std::string lower = lowered(name);
    return std::any_of(software.begin(), software.end(),
                       [&](std::string_view s) { return lower.find(s) != std::string::npos; });
}

std::string rendererName()
{
    // The probe makes a context current so glGetString can be looked up and called; it ends on
    // return.
    sf::Context probe;
    using GetString = const unsigned char* (*)(unsigned);
    const auto getString = reinterpret_cast<GetString>(sf::Context::getFunction("glGetString"));
    if (!getString)
        return {};
    const unsigned char* name = getString(glRenderer);
    return name ? std::string(reinterpret_cast<const char*>(name)) : std::string();
}

sf::ContextSettings windowContextSettings(int antialiasingLevel)
{
    // The game draws flat pictures in order and never tests depth or
    // stencil: the window gets neither buffer (on a software renderer each
    // costs memory for every pixel of the window).
    sf::ContextSettings context;
    context.depthBits = 0;
    context.stencilBits = 0;
    // A negative level becomes 0 before the unsigned cast, so -4 gives 0.
    context.antialiasingLevel = static_cast<unsigned>(std::max(antialiasingLevel, 0));
    context.majorVersion = 2;
    context.minorVersion = 0;
    // The renderer is probed only when multisampling is asked for.
    if (context.antialiasingLevel > 0 && isSoftwareRenderer(rendererName()))
        context.antialiasingLevel = 0;
    return context;
}
