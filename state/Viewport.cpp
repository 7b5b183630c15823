/*
 * Fits the 4:3 logical picture into a window and maps window pixels back onto it. viewportFor
 * chooses the fraction of the window, viewportPixels rounds it to pixels, and windowToView
 * measures a pointer against those same pixels.
 */
#include "state/Viewport.h"

#include <cstdint>

#include "state/Globals.h"

namespace {

// a * n / d rounded down, for any sign of a (d > 0).
int scaledDown(int a, int n, int d)
{
    // Taken in 64 bits so that a * n cannot overflow. Division truncates toward zero, so an
    // inexact negative quotient is stepped down: -1 * 1024 / 1440 gives -1, not 0.
    const std::int64_t product = static_cast<std::int64_t>(a) * n;
    std::int64_t q = product / d;
    if (product % d != 0 && product < 0)
        --q;
    return static_cast<int>(q);
}

}  // namespace

sf::FloatRect viewportFor(int windowWidth, int windowHeight)
{
    if (windowWidth <= 0 || windowHeight <= 0)
        return {0.f, 0.f, 1.f, 1.f};
    const float aspect = static_cast<float>(windowWidth) / static_cast<float>(windowHeight);
    if (aspect > logicalAspect) {
        // For 1920 x 1080 the picture takes 0.75 of the width, and its left edge is at 0.125.
        const float share = logicalAspect / aspect;
        return {(1.f - share) / 2.f, 0.f, share, 1.f};
    }
    return {0.f, 0.f, 1.f, 1.f};
}

sf::IntRect viewportPixels(int windowWidth, int windowHeight, const sf::FloatRect& viewport)
{
    const sf::FloatRect v =
        viewport.width > 0.f && viewport.height > 0.f ? viewport : sf::FloatRect(0.f, 0.f, 1.f, 1.f);
    const float w = static_cast<float>(windowWidth);
    const float h = static_cast<float>(windowHeight);
    return {static_cast<int>(0.5f + w * v.left), static_cast<int>(0.5f + h * v.top),
            static_cast<int>(0.5f + w * v.width), static_cast<int>(0.5f + h * v.height)};
}

sf::Vector2i windowToView(int x, int y, int windowWidth, int windowHeight, const sf::FloatRect& viewport)
{
    const sf::IntRect picture = viewportPixels(windowWidth, windowHeight, viewport);
    if (picture.width <= 0 || picture.height <= 0)
        return {0, 0};
    return {scaledDown(x - picture.left, viewWidth, picture.width),
            scaledDown(y - picture.top, viewHeight, picture.height)};
}
