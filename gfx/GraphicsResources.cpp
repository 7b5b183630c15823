/*
 * Loads the shared font, textures and shaders the screens draw with, all from the directory given
 * to load. The scrolling background is a render texture twice the window's height, covered by one
 * 32-pixel tile from the 256-square tile sheet, repeated. buildBackground swaps that tile and
 * relights the picture. backgroundVersion is bumped after each redraw and each lighting pass. Load
 * failures are reported through say, and loading goes on.
 */
#include "gfx/GraphicsResources.h"

#include <algorithm>
#include <cstdio>

#include <SFML/Graphics/RenderStates.hpp>
#include <SFML/Graphics/Sprite.hpp>

#include "state/Say.h"

GraphicsResources::GraphicsResources(int w, int h) : width(w), height(h) {}

sf::IntRect GraphicsResources::tileRect(int tile)
{
    // The sheet has 8 tiles per row: tile 11 is column 3, row 1, the rectangle at (96, 32).
    const int column = tile % 8;
    const int row = tile / 8;
    return {32 * column, 32 * row, 32, 32};
}

sf::VertexArray GraphicsResources::tileGrid(int tile) const
{
    const sf::IntRect rect = tileRect(tile);
    const float u0 = static_cast<float>(rect.left);
    const float v0 = static_cast<float>(rect.top);
    const float u1 = u0 + 32.f;
    const float v1 = v0 + 32.f;
    const int columns = width / 32;
    // Rows cover twice the height to fill the double-height background; a 1024x768 window gets 32
    // columns and 48 rows.
    const int rows = 2 * height / 32;
    sf::VertexArray grid(sf::Quads);
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            const float x = 32.f * static_cast<float>(c);
            const float y = 32.f * static_cast<float>(r);
            // Every quad maps its 32-pixel cell to the same tile rectangle of the sheet, corners
            // in the same order on both sides.
            grid.append(sf::Vertex({x, y}, {u0, v0}));
            grid.append(sf::Vertex({x + 32.f, y}, {u1, v0}));
            grid.append(sf::Vertex({x + 32.f, y + 32.f}, {u1, v1}));
            grid.append(sf::Vertex({x, y + 32.f}, {u0, v1}));
        }
    }
    return grid;
}

void GraphicsResources::loadTexture(sf::Texture& texture, unsigned w, unsigned h,
                                    const std::string& file, const char* failLine)
{
    texture.create(w, h);
    // A failure is reported only when failLine is given; smoothing is set either way.
    if (!texture.loadFromFile(resourceDir + file) && failLine)
        say(failLine);
    texture.setSmooth(true);
}

void GraphicsResources::createStrip(sf::RenderTexture& target, unsigned w, unsigned h,
                                    sf::Color clear, const char* failLine)
{
    if (!target.create(w, h))
        say(failLine);
    // Each strip holds only its fill colour, and display() makes that its texture's content.
    target.clear(clear);
    target.display();
}

void GraphicsResources::load(const std::string& dir)
{
    resourceDir = dir;
    font.loadFromFile(resourceDir + "Roboto-Bold.ttf");

    backgroundTiles.create(256, 256);
    if (!backgroundTiles.loadFromFile(resourceDir + "backmap.png"))
        say("Texture load fail\n");

    if (!background.create(static_cast<unsigned>(width), static_cast<unsigned>(2 * height)))
        say("Texture create fail\n");
    background.clear(sf::Color::Black);

    if (!gradientShader.loadFromFile(resourceDir + "gradiant.frag", sf::Shader::Fragment))
        say("shader load fail\n");
    else
        gradientShader.setUniform("texture", sf::Shader::CurrentTexture);

    // The first picture uses tile 0 and is left unlit: lighting happens only through
    // buildBackground.
    background.draw(tileGrid(0), sf::RenderStates(&backgroundTiles));
    background.display();

    linesShader.loadFromFile(resourceDir + "lines.frag", sf::Shader::Fragment);

    // The bar and the toast share this width, 24% of the window: 245 pixels at 1024 wide.
    const auto barWidth = static_cast<unsigned>(0.24f * static_cast<float>(width));
    createStrip(uiStrip, static_cast<unsigned>(width), 36, sf::Color(5, 5, 5, 55),
                "failed to create texui\n");
    createStrip(uiBar, barWidth, static_cast<unsigned>(0.035f * static_cast<float>(height)),
                sf::Color(220, 220, 220, 120), "failed to creat ui bar texture\n");
    createStrip(toast, barWidth, static_cast<unsigned>(0.1f * static_cast<float>(height)),
                sf::Color(5, 5, 5, 75), "failed to creat toast texture\n");

    loadTexture(projectile, 512, 512, "proj.png", "failed to load proj.png\n");
    loadTexture(paddle, 1024, 128, "pad.png", nullptr);
    loadTexture(meterBase, 816, 20, "MeterBase.png", nullptr);
    loadTexture(meterFill, 816, 20, "MeterFill.png", nullptr);
    loadTexture(bumper, 320, 320, "bumper.png", nullptr);

    say("Texture data loaded\n");
}

void GraphicsResources::buildBackground(int tile)
{
    background.draw(tileGrid(tile), sf::RenderStates(&backgroundTiles));
    background.display();
    ++backgroundVersion;
    lightBackground();
}

void GraphicsResources::lightBackground()
{
    // The lamp depends on the picture alone, so the slide is shaded once here
    // instead of for every pixel of every frame. It is shaded a band at a time
    // through a picture one band high, so lighting never holds a second copy
    // of the whole slide. The lamp reads each pixel's place in the whole slide
    // (the texture coordinates), so a band comes out as the whole would. The
    // tiles are opaque, so a later tile grid drawn over the lit picture
    // replaces it whole.
    if (!sf::Shader::isAvailable() || !gradientShader.getNativeHandle())
        return;
    const sf::Vector2u size = background.getSize();
    constexpr unsigned bandHeight = 128;
    sf::RenderTexture band;
    // A zero-width slide, or a band that cannot be created, leaves the picture unlit and
    // backgroundVersion unchanged.
    if (size.x == 0 || !band.create(size.x, bandHeight))
        return;
    for (unsigned top = 0; top < size.y; top += bandHeight) {
        // The last band may be shorter: a 1536-row slide gives twelve full bands, and a 1500-row
        // one ends with 92 rows.
        const int height = static_cast<int>(std::min(bandHeight, size.y - top));
        const sf::IntRect rows(0, static_cast<int>(top), static_cast<int>(size.x), height);
        band.clear(sf::Color::Black);
        // The band's rows of the slide are drawn at the band's top through the shader, which reads
        // their texture coordinates in the whole slide.
        band.draw(sf::Sprite(background.getTexture(), rows), sf::RenderStates(&gradientShader));
        band.display();
        sf::Sprite lit(band.getTexture(), {0, 0, static_cast<int>(size.x), height});
        lit.setPosition(0.f, static_cast<float>(top));
        // BlendNone copies the lit pixels, alpha included, over the rows they came from, instead
        // of blending them with the unlit picture.
        background.draw(lit, sf::RenderStates(sf::BlendNone));
    }
    background.display();
    ++backgroundVersion;
}
