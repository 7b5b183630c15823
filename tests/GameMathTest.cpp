// The game's own sin, cos and atan2 decide where throws, bursts and particles
// go: they must be as close as the C library's (within one float step of the
// exact value), keep the C library's answers on the axes, and give the very
// same floats on every system, which the Windows build's run of these tests
// checks against the numbers this one gives.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

#include <gtest/gtest.h>

#include "world/GameMath.h"

namespace {

// The distance between two floats in float steps.
std::int64_t stepsApart(float a, float b)
{
    auto ordered = [](float f) {
        std::int32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        return bits < 0 ? -static_cast<std::int64_t>(bits & 0x7fffffff) : static_cast<std::int64_t>(bits);
    };
    return std::llabs(ordered(a) - ordered(b));
}

// Angles as the game meets them: throws and aims within a turn either way,
// celebration spirals a few turns on, and some small ones.
std::vector<float> angles()
{
    std::vector<float> out;
    for (int i = -20000; i <= 20000; ++i)
        out.push_back(static_cast<float>(i) * 0.00093f);
    for (int i = 1; i < 200; ++i)
        out.push_back(std::ldexp(1.f, -i / 4) * 0.7f);
    return out;
}

TEST(GameMath, SinAndCosAreWithinAFloatStepOfTheExactValue)
{
    for (const float a : angles()) {
        const auto exactSin = static_cast<float>(std::sin(static_cast<double>(a)));
        const auto exactCos = static_cast<float>(std::cos(static_cast<double>(a)));
        ASSERT_LE(stepsApart(gamemath::sin(a), exactSin), 1) << a;
        ASSERT_LE(stepsApart(gamemath::cos(a), exactCos), 1) << a;
    }
}

TEST(GameMath, Atan2IsWithinAFloatStepOfTheExactValueInEveryQuadrant)
{
    for (int i = -300; i <= 300; ++i)
        for (int j = -300; j <= 300; j += 7) {
            const float y = static_cast<float>(i) * 1.37f;
            const float x = static_cast<float>(j) * 2.11f + 0.5f;
            const auto exact = static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
            ASSERT_LE(stepsApart(gamemath::atan2(y, x), exact), 1) << y << ", " << x;
        }
}

TEST(GameMath, AnswersOnTheAxesAreTheCLibrarys)
{
    const float pi = std::numbers::pi_v<float>;
    struct Case {
        float y, x, angle;
    };
    for (const Case& c : {Case{0.f, 1.f, 0.f}, Case{0.f, -1.f, pi}, Case{-0.f, -1.f, -pi}, Case{1.f, 0.f, pi / 2},
                          Case{-3.f, 0.f, -pi / 2}, Case{5.f, 5.f, pi / 4}, Case{-5.f, -5.f, -3 * pi / 4},
                          Case{0.f, 0.f, 0.f}, Case{0.f, -0.f, pi}}) {
        EXPECT_EQ(gamemath::atan2(c.y, c.x), c.angle) << c.y << ", " << c.x;
        EXPECT_EQ(gamemath::atan2(c.y, c.x), std::atan2(c.y, c.x)) << c.y << ", " << c.x;
    }
    EXPECT_EQ(gamemath::sin(0.f), 0.f);
    EXPECT_TRUE(std::signbit(gamemath::sin(-0.f)));
    EXPECT_EQ(gamemath::cos(0.f), 1.f);
    EXPECT_EQ(gamemath::sin(pi / 2), 1.f);
    EXPECT_EQ(gamemath::cos(pi), -1.f);
    EXPECT_TRUE(std::isnan(gamemath::sin(INFINITY)));
    EXPECT_TRUE(std::isnan(gamemath::atan2(NAN, 1.f)));
}

// Every float these give, folded into one number: the same on every system
// and with every compiler. A change here changes every recorded replay.
TEST(GameMath, GiveTheSameFloatsOnEverySystem)
{
    std::uint64_t hash = 14695981039346656037ull;
    auto fold = [&hash](float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        hash = (hash ^ bits) * 1099511628211ull;
    };
    for (const float a : angles()) {
        fold(gamemath::sin(a));
        fold(gamemath::cos(a));
        fold(gamemath::atan2(a, 1.f - a));
        fold(gamemath::atan2(-3.f, a));
    }
    EXPECT_EQ(hash, 17154871574537836866ull);
}

}  // namespace
