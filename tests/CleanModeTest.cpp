// Clean mode: measuring the dirt layer, wiping it under finished bursts, waves
// that follow one another until the target share is clean, and the low ceiling.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>

#include "game/GameContext.h"
#include "world/CleanMode.h"
#include "screens/screen_5.h"
#include "tests/FieldTestSupport.h"
#include "world/MicrobeTypes.h"
#include "world/Random.h"

using namespace fieldtest;

namespace {

// The dirt layer's size; layerPixels is their product, 1010 × 617 = 623170.
constexpr unsigned layerWidth = 1010;
constexpr unsigned layerHeight = 617;
constexpr std::uint64_t layerPixels = 623170;
// The colour a fresh layer is cleared to and layerWithDirt gives its dirty pixels; a wiped pixel
// is fully transparent.
const sf::Color freshDirt(97, 83, 48, 100);

// A layer whose first `dirty` pixels are still dirty and the rest wiped.
sf::Image layerWithDirt(std::uint64_t dirty)
{
    sf::Image image;
    image.create(layerWidth, layerHeight, sf::Color(0, 0, 0, 0));
    // Fills row by row: pixel i sits at column i % 1010 and row i / 1010, so 1011 dirty pixels are
    // the whole first row and the first pixel of the second.
    for (std::uint64_t i = 0; i < dirty; ++i)
        image.setPixel(static_cast<unsigned>(i % layerWidth), static_cast<unsigned>(i / layerWidth), freshDirt);
    return image;
}

std::unique_ptr<sf::RenderTexture> freshLayer()
{
    auto layer = std::make_unique<sf::RenderTexture>();
    // EXPECT rather than ASSERT, since gtest's ASSERT only works in functions returning void.
    EXPECT_TRUE(layer->create(layerWidth, layerHeight));
    layer->clear(freshDirt);
    layer->setSmooth(true);
    return layer;
}

sf::Image readBack(sf::RenderTexture& layer)
{
    // display finishes drawing into the texture before it is copied, so the copy shows every draw
    // so far.
    layer.display();
    return layer.getTexture().copyToImage();
}

int occurrences(const std::string& text, const std::string& part)
{
    int n = 0;
    // The search resumes one character after each match, so overlapping matches count: "aa" occurs
    // twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

}  // namespace

TEST(CleanLayer, FreshLayerIsAllDirtAndAFullyWipedOneIsClean)
{
    auto layer = freshLayer();
    const DirtCount fresh = countDirt(readBack(*layer));
    EXPECT_EQ(fresh.dirty, layerPixels);
    EXPECT_EQ(fresh.total, layerPixels);
    // The report gives the dirty pixels over all of them and the dirty share, so a fresh layer
    // reads 100% there while its cleaned share is 0.
    EXPECT_EQ(cleanedPercentOf(fresh), 0.f);
    EXPECT_EQ(clearedReport(fresh), "Cleared: 623170/623170   100%\n");

    sf::RectangleShape everything({static_cast<float>(layerWidth), static_cast<float>(layerHeight)});
    // Multiply blending scales each pixel by this colour: RGB become 0 and alpha becomes 100 ×
    // 1/255, about 0.4, which is stored as 0, so every pixel ends up wiped.
    everything.setFillColor(sf::Color(0, 0, 0, 1));
    layer->draw(everything, sf::RenderStates(sf::BlendMultiply));
    const DirtCount wiped = countDirt(readBack(*layer));
    EXPECT_EQ(wiped.dirty, 0u);
    EXPECT_EQ(cleanedPercentOf(wiped), 100.f);
    EXPECT_EQ(clearedReport(wiped), "Cleared: 0/623170   0%\n");
}

TEST(CleanRules, TargetShareByDifficulty)
{
    const struct {
        int difficulty;
        float target;
    } cases[] = {{Casual, 30.f}, {Normal, 60.f}, {Hard, 90.f}, {3, 0.f}, {-1, 0.f}};
    for (const auto& c : cases)
        EXPECT_EQ(cleanTarget(c.difficulty), c.target) << "difficulty " << c.difficulty;
}

TEST(CleanRules, ClearedShareTextHasTwoSignificantDigits)
{
    const struct {
        float percent;
        const char* text;
    } cases[] = {{5.3f, "5.3% Clear"}, {45.67f, "46% Clear"}, {100.f, "1e+02% Clear"}, {0.f, "0% Clear"}};
    for (const auto& c : cases)
        EXPECT_EQ(cleanedShareText(c.percent), c.text);
}

class CleanWipe : public FieldTestOn<GameContext> {};

TEST_F(CleanWipe, FinishedBurstClearsItsDiscPlusTheRingAndNothingElse)
{
    build(placed({{3, 300.f, 300.f}, {3, 600.f, 400.f}, {3, 800.f, 300.f}}));
    // Only microbe 0 has finished its burst; microbe 1 is still growing and microbe 2 is neither,
    // so neither of them may wipe anything.
    microbe(0).dead = true;
    microbe(0).radius = 40.f;
    microbe(1).bursting = true;  // still growing
    microbe(1).radius = 30.f;
    field->pool.snapPositions();
    auto layer = freshLayer();

    wipeUnderFinishedBursts(*layer, field->pool);
    const sf::Image once = readBack(*layer);
    // The layer starts at (7, 99) in field pixels, so the field point (300, 300) is (293, 201) on
    // it.
    const sf::Vector2f centre(300.f - 7.f, 300.f - 99.f);
    int wrong = 0;
    for (unsigned y = 0; y < layerHeight; ++y)
        for (unsigned x = 0; x < layerWidth; ++x) {
            const float d = std::hypot(static_cast<float>(x) + 0.5f - centre.x, static_cast<float>(y) + 0.5f - centre.y);
            const sf::Color c = once.getPixel(x, y);
            // Pixels up to 43 from the centre must be wiped and those from 45 on untouched; the
            // band between is left unchecked because the smoothed edge of the radius-44 disc may
            // be partly wiped there.
            if (d <= 43.f && c != sf::Color(0, 0, 0, 0))
                ++wrong;
            if (d >= 45.f && c != freshDirt)
                ++wrong;
        }
    EXPECT_EQ(wrong, 0) << "a disc of radius 44 is clean, everything else untouched";

    // A dead microbe resting in one place keeps wiping the same disc.
    wipeUnderFinishedBursts(*layer, field->pool);
    EXPECT_EQ(countDirt(readBack(*layer)).dirty, countDirt(once).dirty);
}

TEST_F(CleanWipe, MendedFieldPictureShowsWhatComposingAfreshWould)
{
    // A slide with a different colour almost everywhere, so a piece laid in
    // the wrong place shows.
    sf::Image slideImage;
    slideImage.create(1024, 768);
    for (unsigned y = 0; y < 768; ++y)
        for (unsigned x = 0; x < 1024; ++x)
            slideImage.setPixel(x, y, sf::Color(static_cast<sf::Uint8>(x % 251), static_cast<sf::Uint8>(y % 241),
                                                static_cast<sf::Uint8>((7 * x + 3 * y) % 239)));
    sf::Texture slide;
    ASSERT_TRUE(slide.loadFromImage(slideImage));
    // Two overlapping finished bursts, one growing, one over the layer's corner.
    build(placed({{3, 300.f, 300.f}, {3, 330.f, 320.f}, {3, 600.f, 400.f}, {3, 1000.f, 700.f}}));
    // Microbes 0, 1 and 3 are finished; 0 and 1 overlap, and 3 at (1000, 700) reaches past the
    // layer's right and bottom edges (it spans 7..1017 by 99..716).
    const float radii[] = {40.f, 25.f, 30.f, 30.f};
    for (int i = 0; i < 4; ++i) {
        microbe(i).radius = radii[i];
        microbe(i).dead = i != 2;
    }
    microbe(2).bursting = true;
    field->pool.snapPositions();
    auto layer = freshLayer();
    // Composes a picture from scratch: the slide copied in with no blending, then the dirt layer
    // drawn over it at (7, 99).
    const auto compose = [&](sf::RenderTexture& picture) {
        EXPECT_TRUE(picture.create(1024, 768));
        picture.clear(sf::Color::Black);
        picture.draw(sf::Sprite(slide), sf::RenderStates(sf::BlendNone));
        layer->display();
        sf::Sprite dirt(layer->getTexture());
        dirt.setPosition(7.f, 99.f);
        picture.draw(dirt);
        picture.display();
    };
    sf::RenderTexture mended;
    compose(mended);
    const sf::Image before = mended.getTexture().copyToImage();

    wipeUnderFinishedBursts(*layer, field->pool);
    layer->display();
    // Mends the earlier picture only where bursts wiped, which must give the same pixels as
    // composing anew after the wipe.
    mendWipedAreas(mended, slide, {0, 0}, layer->getTexture(), field->pool);
    mended.display();
    sf::RenderTexture afresh;
    compose(afresh);

    const sf::Image got = mended.getTexture().copyToImage();
    const sf::Image want = afresh.getTexture().copyToImage();
    int differing = 0;
    for (unsigned y = 0; y < 768; ++y)
        for (unsigned x = 0; x < 1024; ++x)
            if (got.getPixel(x, y) != want.getPixel(x, y))
                ++differing;
    EXPECT_EQ(differing, 0);
    EXPECT_NE(before.getPixel(300, 300), got.getPixel(300, 300)) << "the wiped disc shows the slide";
    EXPECT_EQ(got.getPixel(300, 300), slideImage.getPixel(300, 300));
    EXPECT_EQ(got.getPixel(600, 400), before.getPixel(600, 400)) << "a growing burst wipes nothing";
}

class CleanWave : public FieldTestOn<GameContext> {
protected:
    // Lets the context play the cues the field raises, so the tests can see the music change at a
    // round's end.
    void heard() override { ctx.playSoundCues(); }

    void start(int difficulty, std::uint64_t dirty)
    {
        // The mode listens to the field it was made for: let it go before
        // that field is replaced, as the clean screen's members go before
        // its field.
        clean.reset();
        ctx.difficulty = difficulty;
        // Uses clean mode's field rules and the amount of dirt the case asks for; the count of
        // fresh layers restarts at zero for each case.
        build(spreadOut(4, 5), cleanFieldRules());
        layer = layerWithDirt(dirty);
        freshLayers = 0;
        // The mode reads the layer through the first function and asks for a fresh one through the
        // second, which the test counts and answers with a fully dirty layer.
        clean = std::make_unique<SpreadOutWaves>(*field, DirtLayerAccess{[this] { return layer; },
                                                                         [this] {
                                                                             ++freshLayers;
                                                                             layer = layerWithDirt(layerPixels);
                                                                         }},
                                                 layout);
    }

    // Clean mode whose waves are the test's own microbes, so that every hit
    // is one the test made.
    class SpreadOutWaves : public CleanMode {
    public:
        SpreadOutWaves(GameField& field, DirtLayerAccess access, FieldListener& waves)
            : CleanMode(field, std::move(access)), m_waves(waves)
        {
        }
        // Waves come from the test's listener instead of the mode's own generator.
        bool populate(MicrobePool& pool, PlayState& ctx) override { return m_waves.populate(pool, ctx); }

    private:
        FieldListener& m_waves;
    };

    // Throws once, bursts every microbe and steps until the wave has ended;
    // answers what the game printed meanwhile.
    std::string playWave()
    {
        testing::internal::CaptureStdout();
        throwToward(200, 700);
        for (Microbe& m : field->pool.microbes)
            touch(m, HitByBubble);
        step();
        EXPECT_EQ(ctx.remainingFraction, 0.f);
        // A remaining fraction of 1 marks the next wave laid out; a result above 0 means it came
        // within 600 steps.
        EXPECT_GT(stepUntil([this] { return ctx.remainingFraction == 1.f; }, 600), 0) << "the wave should end";
        return testing::internal::GetCapturedStdout();
    }

    // The dirt image the mode reads; start sets it, and a request for a fresh layer refills it.
    sf::Image layer;
    int freshLayers = 0;
    // The mode under test; start releases it before rebuilding the field.
    std::unique_ptr<CleanMode> clean;
};

TEST_F(CleanWave, RoundIsWonOnceTheShareReachesTheTarget)
{
    // 30 % of 623170 is 186951 clean pixels, so 436219 dirty meets the Casual target exactly; the
    // report shows the dirty share, 70%.
    const struct {
        int difficulty;
        std::uint64_t dirty;
        const char* report;
    } cases[] = {
        {Casual, 436219, "Cleared: 436219/623170   70%\n"},  // exactly 30 % clean
        {3, layerPixels, "Cleared: 623170/623170   100%\n"},  // no target at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.difficulty);
        start(c.difficulty, c.dirty);
        const std::string out = playWave();
        EXPECT_EQ(occurrences(out, "Cleared: "), 2) << "once when the wave is cleared, once at its end";
        // The last report must come before "Level over", so the final measurement is printed
        // before the round ends.
        EXPECT_LT(out.rfind(c.report), out.find("Level over\n")) << out;
        EXPECT_TRUE(resetPending) << "the round-over page follows";
        // Winning asks for one fresh layer for the next round, and the cleaned share, score and
        // throw count are back at zero.
        EXPECT_EQ(freshLayers, 1);
        EXPECT_EQ(ctx.cleanedPercent, 0.f);
        EXPECT_EQ(ctx.score, 0);
        EXPECT_EQ(ctx.throwCount, 0);
        // The menu tune is playing and a fade-out is under way.
        EXPECT_TRUE(ctx.audio.menuTunePlaying());
        EXPECT_TRUE(ctx.audio.isFadingOut());
        resetPending = false;
    }
}

TEST_F(CleanWave, MissedTargetStartsTheNextWaveAtOnce)
{
    start(Casual, 436220);  // a pixel short of 30 %
    const std::string out = playWave();
    // 436220 dirty leaves 186950 clean, one pixel under the target, so the round ends and resets
    // but play goes on with the same layer.
    EXPECT_NE(out.find("Level over\n"), std::string::npos);
    EXPECT_NE(out.find("Reset!\n"), std::string::npos);
    EXPECT_FALSE(resetPending) << "the player stays in the game";
    EXPECT_EQ(freshLayers, 0);
    EXPECT_LT(ctx.cleanedPercent, 30.f);
    EXPECT_GT(ctx.score, 0);
    EXPECT_EQ(ctx.throwCount, 1);
    EXPECT_FALSE(ctx.audio.menuTunePlaying()) << "the game music plays on";
    EXPECT_FALSE(ctx.audio.isFadingOut());
    // The next wave's dirt is still to be measured.
    EXPECT_TRUE(clean->measurePending);
    // The next wave lays out the same five microbes, alive again.
    ASSERT_EQ(field->pool.size(), 5u);
    EXPECT_FALSE(microbe(0).dead);

    throwToward(200, 700);
    EXPECT_EQ(ctx.throwCount, 2) << "the throw counter runs over all waves";
}

TEST_F(CleanWave, BubbleThrownStraightUpComesBackWithinTheView)
{
    build(emptyField(), cleanFieldRules());
    const Bubble& bubble = throwToward(512, 0);
    // The test follows the bubble's body; its highest point is the smallest y seen.
    const b2Body* body = bubble.body;
    float highest = pixelsOf(body).y;
    const int steps = stepUntil(
        [&] {
            highest = std::min(highest, pixelsOf(body).y);
            // Stops once the bubble has fallen back below y 200, within at most 300 steps.
            return pixelsOf(body).y > 200.f;
        },
        300);
    EXPECT_GT(steps, 0) << "the bubble should fall back into the field";
    EXPECT_LT(highest, 12.f) << "it should reach the top edge";
    EXPECT_GT(highest, 0.f) << "and bounce off it inside the view";
    EXPECT_EQ(field->catcher.timer, 0) << "it never reaches the catcher";
}

TEST(CleanScreen, ConstructorReportsTheModeAndLaysOutAWave)
{
    GameContext ctx;
    testing::internal::CaptureStdout();
    screen_5 screen(ctx);
    const std::string out = testing::internal::GetCapturedStdout();
    // The output must start with the mode's name; rfind at position 0 matches only a prefix.
    EXPECT_EQ(out.rfind("constructing screen 5: clean mode\n", 0), 0u) << out;
    EXPECT_NE(out.find("tmax: "), std::string::npos);
    EXPECT_NE(out.find("difficulty level = "), std::string::npos);
    // A new clean screen waits to measure its first wave's dirt.
    EXPECT_TRUE(screen.clean.measurePending);
}

TEST_F(CleanWave, WavesContinueTheRandomSourceWithoutShimmer)
{
    build(emptyField());
    testing::internal::CaptureStdout();
    // Seeding with 77 makes the first wave repeatable, so it can be regenerated and compared
    // below.
    gameRandom().seed32(77);
    generateWave(field->pool);
    const int firstType = microbe(0).type;
    const b2Vec2 firstAt = microbe(0).body->GetPosition();
    std::vector<std::size_t> counts;
    // Twelve successive waves from one generator run, recording each wave's size and checking none
    // of its microbes is ambient.
    for (int wave = 0; wave < 12; ++wave) {
        counts.push_back(field->pool.size());
        for (const Microbe& m : field->pool.microbes)
            EXPECT_FALSE(m.ambient);
        field->pool.clear();
        generateWave(field->pool);
    }
    // Reseeding must reproduce the first wave: the same size and the same type and position for
    // its first microbe.
    gameRandom().seed32(77);
    field->pool.clear();
    generateWave(field->pool);
    // Discards what the waves printed.
    testing::internal::GetCapturedStdout();

    EXPECT_EQ(field->pool.size(), counts.front()) << "the same generator state gives the same wave";
    EXPECT_EQ(microbe(0).type, firstType);
    EXPECT_EQ(microbe(0).body->GetPosition(), firstAt);
    // Every recorded wave holds between 14 and 21 microbes.
    for (std::size_t n : counts) {
        EXPECT_GE(n, 14u);
        EXPECT_LE(n, 21u);
    }
    // adjacent_find with not_equal_to finds the first pair of neighbouring sizes that differ, so a
    // hit shows the sizes are not all the same.
    EXPECT_NE(std::adjacent_find(counts.begin(), counts.end(), std::not_equal_to<>()), counts.end())
        << "successive waves are not the same wave";
}
