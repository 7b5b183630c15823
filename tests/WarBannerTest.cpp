// The end of a war round as a player sees it: for the three seconds before
// the round-over page a banner names the seat that won ("NAME wins!"), or
// says "Nobody wins!", over the field. Drawn off screen under Xvfb with the
// generated resources and read back.
#include <memory>

#include <SFML/Graphics/RenderTexture.hpp>
#include <gtest/gtest.h>

#include "game/GameContext.h"
#include "gfx/GraphicsResources.h"
#include "screens/screen_6.h"
#include "state/Globals.h"

namespace {

struct DrawnWar : screen_6 {
    using screen_6::draw;
    using screen_6::screen_6;
};

// White text pixels in the band where the banner stands.
int bannerPixels(const sf::Image& shot)
{
    int n = 0;
    for (unsigned y = 300; y < 420; ++y)
        for (unsigned x = 150; x < 874; ++x) {
            const sf::Color c = shot.getPixel(x, y);
            n += c.r > 235 && c.g > 235 && c.b > 235 ? 1 : 0;
        }
    return n;
}

TEST(WarBanner, TheWinnerIsNamedOverTheFieldOnceTheRoundIsDecided)
{
    resetPending = false;
    GameContext ctx;
    GraphicsResources gfx(1024, 768);
    gfx.load("resources/");
    testing::internal::CaptureStdout();
    DrawnWar screen(ctx);
    testing::internal::GetCapturedStdout();
    screen.field.fieldView.setViewport({0.f, 0.f, 1.f, 1.f});
    sf::RenderTexture picture;
    ASSERT_TRUE(picture.create(1024, 768));
    const auto shot = [&] {
        screen.draw(picture, gfx, ctx);
        picture.display();
        return picture.getTexture().copyToImage();
    };

    const int playing = bannerPixels(shot());
    screen.field.roundOver = true;
    EXPECT_EQ(bannerPixels(shot()), playing) << "no banner before the round is decided";

    ctx.warResult = {true, 2, {0, 0, 8, 0}, {"Player 1", "Player 2", "Player 3", "Player 4"}};
    const sf::Image won = shot();
    const int named = bannerPixels(won);
    EXPECT_GT(named, playing + 400) << "\"Player 3 wins!\" stands over the field";

    ctx.warResult.names[2] = "A much longer name than Player 3";
    EXPECT_GT(bannerPixels(shot()), named + 200) << "the banner shows the seat's name";

    ctx.warResult = {true, -1, {0, 0, 0, 0}, {"Player 1", "Player 2", "Player 3", "Player 4"}};
    EXPECT_GT(bannerPixels(shot()), playing + 400) << "\"Nobody wins!\" when every seat is out";

    screen.field.Reset(ctx);
    EXPECT_EQ(bannerPixels(shot()), playing) << "a new round shows no banner";
}

}  // namespace
