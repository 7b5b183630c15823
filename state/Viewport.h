// The logical 1024 x 768 area keeps its 4:3 shape in any window: a wider
// window shows it in a centred column with black bars, a narrower one
// stretches it over the whole window.
#pragma once

#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Vector2.hpp>

constexpr float logicalAspect = 1.3333334f;

// Viewport as fractions of the window (left, top, width, height).
sf::FloatRect viewportFor(int windowWidth, int windowHeight);

// The window pixels the picture covers through `viewport`, rounded the way
// the window rounds them when it draws. An empty viewport is the whole window.
sf::IntRect viewportPixels(int windowWidth, int windowHeight, const sf::FloatRect& viewport);

// The one mapping from a window pixel to the logical pixel under it, for the
// menu's pointer, the aim and the war seats alike: measured against the
// picture exactly as the window shows it, rounded down, so a pixel on a black
// bar lands outside 0..1023 and never on the picture's edge.
sf::Vector2i windowToView(int x, int y, int windowWidth, int windowHeight, const sf::FloatRect& viewport);
