// A still, opaque picture under everything else in the window: the slide, the
// title's slide with its logo strip, the clean mode's field.
//
// Drawn as a sprite, a picture that covers the window costs the software
// renderer a textured fill of every pixel in every frame, and the cost grows
// with the window. The backdrop keeps a copy of the picture at the window's own
// pixel size and layout and copies it into the window as a block, which such a
// renderer does as a plain memory copy (and a graphics card as a blit). The
// copy is made from the part of the picture the view shows, scaled to the
// viewport's pixels each taking its nearest picture pixel as the sprite does,
// whenever the picture, the view or the window's size changes.
//
// Where the copy cannot be made (another target than a window, a window with
// multisampling, no framebuffer objects) or while the view only passes through
// (a shake, a scroll), the sprite is drawn as before.
#pragma once

#include <cstdint>
#include <memory>

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/View.hpp>
#include <SFML/System/Vector2.hpp>

namespace sf {
class RenderTarget;
class RenderTexture;
class RenderWindow;
class Texture;
}  // namespace sf

class WindowBackdrop {
public:
    WindowBackdrop();
    ~WindowBackdrop();
    WindowBackdrop(const WindowBackdrop&) = delete;
    WindowBackdrop& operator=(const WindowBackdrop&) = delete;

    // Draws the `rect` part of `picture`, placed at `position`, through the
    // target's view, replacing what is under it (it is opaque), as a sprite
    // would. `version` changes whenever the picture does.
    void draw(sf::RenderTarget& target, const sf::RenderTexture& picture, const sf::IntRect& rect,
              sf::Vector2f position, std::uint64_t version);

    // Lets the copy go (it is made again when next drawn).
    void release();

    // Whether the last draw was a block copy (for the tests and benchmarks).
    bool copied() const { return m_copied; }

private:
    struct Key {
        const sf::Texture* texture = nullptr;
        sf::IntRect textureRect;
        sf::Vector2f position;
        sf::Vector2f viewCentre;
        sf::Vector2f viewSize;
        sf::IntRect viewport;
        sf::Vector2u windowSize;
        std::uint64_t version = 0;
        bool operator==(const Key& other) const;
    };
    struct Copy;

    // Makes the copy for `key`; false where the window cannot take one.
    bool make(sf::RenderWindow& window, const sf::Texture& picture, const Key& key);

    std::unique_ptr<Copy> m_copy;
    Key m_key;
    Key m_lastSeen;
    int m_framesSeen = 0;
    bool m_unavailable = false;
    bool m_copied = false;
    bool m_checkNextCopy = false;
};
