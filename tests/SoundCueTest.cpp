// What a field asks to be heard: a thrown bubble that hits the last microbe,
// the burst that clears the field, the celebration and the end of the round
// give the cues the audio player was once called with directly, at the same
// steps and in the same order.
#include <vector>

#include "tests/FieldTestSupport.h"

namespace {

using fieldtest::FieldTest;
using fieldtest::placed;

using Kind = SoundCue::Kind;

class HeardCues : public FieldTest {
protected:
    // Steps once and answers the step's own cues.
    std::vector<SoundCue> stepHeard()
    {
        ctx.soundCues.clear();
        step();
        return ctx.soundCues.list();
    }

    static bool isBop(const SoundCue& cue)
    {
        return cue.kind == Kind::Effect && cue.effect == SoundEffect::Bop &&
               (cue.pitch == GameField::bopPitch(0) || cue.pitch == GameField::bopPitch(1));
    }
};

TEST_F(HeardCues, AThrowThatClearsTheFieldIsHeardAsItWasPlayed)
{
    build(placed({{3, 512.f, 250.f}, {3, 900.f, 600.f}}));
    field->aimX = 512;
    field->aimY = 700;
    field->throwRequested = true;

    std::vector<std::vector<SoundCue>> steps;
    int hitStep = -1;
    int winStep = -1;
    int burstStep = -1;
    for (int i = 0; i < 600 && !resetPending; ++i) {
        const bool scoredBefore = ctx.score > 0;
        // The step after the bubble's hit, the burst reaches the other microbe.
        if (hitStep >= 0 && burstStep < 0) {
            touch(microbe(1), HitByBurst);
            burstStep = i;
        }
        steps.push_back(stepHeard());
        if (!scoredBefore && ctx.score > 0)
            hitStep = i;
        if (winStep < 0 && field->roundWon)
            winStep = i;
    }
    ASSERT_GE(hitStep, 0) << "the bubble should hit the microbe";
    ASSERT_GE(winStep, hitStep) << "the field should be won";
    ASSERT_TRUE(resetPending) << "the round should end";

    // Every step keeps the music going first, once.
    std::vector<std::pair<int, SoundCue>> heard;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        ASSERT_FALSE(steps[i].empty());
        EXPECT_EQ(steps[i].front(), (SoundCue{Kind::MusicStep, SoundEffect::Bop, 0.f, 1})) << "step " << i;
        for (std::size_t c = 1; c < steps[i].size(); ++c)
            heard.emplace_back(static_cast<int>(i), steps[i][c]);
    }
    // The bubble's hit and the burst's bop at the bubble pitch; the second
    // bop clears the field, so the bubble in flight dies with a sound. Once
    // the bursts are over the field is won: the win tune, the game music
    // fading out at once; 180 steps of celebration later the round is over
    // and the menu tune starts. Nothing else is heard.
    ASSERT_EQ(heard.size(), 6u);
    EXPECT_EQ(heard[0].first, hitStep);
    EXPECT_TRUE(isBop(heard[0].second)) << heard[0].second.pitch;
    EXPECT_EQ(heard[1].first, burstStep);
    EXPECT_TRUE(isBop(heard[1].second)) << heard[1].second.pitch;
    EXPECT_EQ(heard[2], std::make_pair(burstStep, SoundCue{Kind::Effect, SoundEffect::Death}));
    EXPECT_EQ(heard[3], std::make_pair(winStep, SoundCue{Kind::Effect, SoundEffect::Win}));
    EXPECT_EQ(heard[4], std::make_pair(winStep, SoundCue{Kind::FadeOut}));
    EXPECT_EQ(heard[5], std::make_pair(winStep + 179, SoundCue{Kind::MenuTune}));
    EXPECT_EQ(steps.size(), static_cast<std::size_t>(winStep) + 180u);
}

TEST_F(HeardCues, StepsInARowMakeOneCueSoAHeadlessFieldStaysSmall)
{
    build(placed({{3, 512.f, 250.f}, {3, 950.f, 650.f}}));
    ctx.soundCues.clear();
    step(1000);
    ASSERT_EQ(ctx.soundCues.list().size(), 1u);
    EXPECT_EQ(ctx.soundCues.list().front().steps, 1000);
}

}  // namespace
