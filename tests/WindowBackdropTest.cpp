// The still backdrop copied into the window as a block shows the very pixels
// the sprite it stands for would, at rest, scaled into a letterboxed
// viewport, and through a view that has moved.
#include <cstdint>

#include <gtest/gtest.h>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>

#include "gfx/WindowBackdrop.h"

namespace {

constexpr unsigned viewW = 320;
constexpr unsigned viewH = 240;

// What the window's back buffer holds now, top row first.
sf::Image windowPicture(sf::RenderWindow& window)
{
    sf::Texture grab;
    grab.create(window.getSize().x, window.getSize().y);
    grab.update(window);
    return grab.copyToImage();
}

// Pixels that differ between two pictures of the same size.
int differing(const sf::Image& a, const sf::Image& b)
{
    int count = 0;
    for (unsigned y = 0; y < a.getSize().y; ++y)
        for (unsigned x = 0; x < a.getSize().x; ++x)
            if (a.getPixel(x, y) != b.getPixel(x, y))
                ++count;
    return count;
}

struct BackdropCase {
    const char* what;
    sf::Vector2u window;
    sf::FloatRect viewport;
    sf::Vector2f viewMove;
};

TEST(WindowBackdrop, ShowsThePixelsTheSpriteWould)
{
    // A slide twice as tall as the view, every pixel of it different from
    // its neighbours, placed as the game places its slide (its lower half in
    // view at rest).
    sf::Image pattern;
    pattern.create(viewW, 2 * viewH);
    for (unsigned y = 0; y < 2 * viewH; ++y)
        for (unsigned x = 0; x < viewW; ++x)
            pattern.setPixel(x, y, sf::Color(static_cast<sf::Uint8>(x), static_cast<sf::Uint8>(y),
                                              static_cast<sf::Uint8>((x * 7) ^ (y * 13)), 255));
    sf::Texture patternTexture;
    ASSERT_TRUE(patternTexture.loadFromImage(pattern));
    sf::RenderTexture slide;
    ASSERT_TRUE(slide.create(viewW, 2 * viewH));
    slide.clear();
    slide.draw(sf::Sprite(patternTexture));
    slide.display();
    const sf::IntRect whole(0, 0, static_cast<int>(viewW), static_cast<int>(2 * viewH));
    const sf::Vector2f placed(0.f, -static_cast<float>(viewH));

    const BackdropCase cases[] = {
        {"at rest, one pixel for one", {viewW, viewH}, {0.f, 0.f, 1.f, 1.f}, {0.f, 0.f}},
        {"scaled into a letterboxed viewport", {2 * viewW + 40, 2 * viewH}, {20.f / 680.f, 0.f, 640.f / 680.f, 1.f},
         {0.f, 0.f}},
        {"the view followed a bubble up", {viewW, viewH}, {0.f, 0.f, 1.f, 1.f}, {0.f, -37.f}},
    };
    for (const BackdropCase& c : cases) {
        sf::RenderWindow window(sf::VideoMode(c.window.x, c.window.y), "Frothlet backdrop", sf::Style::Titlebar);
        sf::View view(sf::FloatRect(0.f, 0.f, static_cast<float>(viewW), static_cast<float>(viewH)));
        view.move(c.viewMove);
        view.setViewport(c.viewport);
        window.setView(view);

        window.clear(sf::Color::Black);
        sf::Sprite sprite(slide.getTexture(), whole);
        sprite.setPosition(placed);
        window.draw(sprite, sf::RenderStates(sf::BlendNone));
        const sf::Image expected = windowPicture(window);
        window.display();

        WindowBackdrop backdrop;
        sf::Image shown;
        bool copied = false;
        for (int frame = 0; frame < 10; ++frame) {
            window.clear(sf::Color::Black);
            backdrop.draw(window, slide, whole, placed, 1);
            copied = backdrop.copied();
            shown = windowPicture(window);
            window.display();
        }
        EXPECT_TRUE(copied) << c.what << ": a window without multisampling takes the copy";
        // Scaled, a pixel on the edge of two picture pixels may take the
        // other one; one for one, every pixel is the same.
        const bool oneForOne = c.window == sf::Vector2u(viewW, viewH);
        EXPECT_LE(differing(expected, shown), oneForOne ? 0 : static_cast<int>(c.window.x + c.window.y))
            << c.what;

        // A changed picture is copied afresh once it has settled.
        slide.clear(sf::Color(200, 10, 30));
        slide.display();
        for (int frame = 0; frame < 10; ++frame) {
            window.clear(sf::Color::Black);
            backdrop.draw(window, slide, whole, placed, 2);
            shown = windowPicture(window);
            window.display();
        }
        const sf::IntRect vp = window.getViewport(view);
        EXPECT_EQ(shown.getPixel(static_cast<unsigned>(vp.left + vp.width / 2), static_cast<unsigned>(vp.height / 2)),
                  sf::Color(200, 10, 30))
            << c.what;
        slide.clear();
        slide.draw(sf::Sprite(patternTexture));
        slide.display();
    }
}

}  // namespace
