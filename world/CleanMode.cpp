/*
 * Implements clean mode's measuring and wave flow. countDirt counts pixels whose red is still
 * dirtRed, and the helpers turn a count into a cleaned share, a report line and banner text.
 * CleanMode registers itself as the field's listener. Each fixedStep runs the field's logic and
 * measures once per wave after the microbes are cleared; the layer is measured again just before
 * the round ends. At the round's end, a share below the difficulty's target starts another wave
 * over the same layer, while reaching it wins: the layer is made fresh and the score and throws
 * start over.
 */
#include "world/CleanMode.h"

#include <cstdio>
#include <sstream>

#include "world/PlayState.h"
#include "state/Globals.h"
#include "world/MicrobePool.h"
#include "world/MicrobeTypes.h"
#include "world/Random.h"
#include "state/Translation.h"

DirtCount countDirt(const sf::Image& layer)
{
    const sf::Vector2u size = layer.getSize();
    DirtCount count;
    // The product is taken in 64 bits so that large layers cannot overflow.
    count.total = static_cast<std::uint64_t>(size.x) * size.y;
    const sf::Uint8* pixels = layer.getPixelsPtr();
    for (std::uint64_t i = 0; i < count.total; ++i)
        if (pixels[4 * i] == dirtRed)
            ++count.dirty;
    return count;
}

float cleanedPercentOf(DirtCount count)
{
    if (count.total == 0)
        return 0.f;
    // 250 dirty pixels of 1000 give 100 - 25 = 75 percent cleaned.
    return static_cast<float>(100.0 - 100.0 * static_cast<double>(count.dirty) / static_cast<double>(count.total));
}

std::string clearedReport(DirtCount count)
{
    // This is the dirty share, truncated: 333 of 1000 reports 33%.
    const std::uint64_t dirtyPercent = count.total == 0 ? 0 : 100 * count.dirty / count.total;
    std::ostringstream line;
    line << "Cleared: " << count.dirty << "/" << count.total << "   " << dirtyPercent << "%\n";
    return line.str();
}

std::string cleanedShareText(float percent)
{
    std::ostringstream text;
    // Precision 2 in the default float format gives two significant digits: 75.4 prints as "75".
    text.precision(2);
    text << percent;
    return fill(N_("%s%% Clear"), {text.str()});
}

float cleanTarget(int difficulty)
{
    switch (difficulty) {
    case Casual:
        return 30.f;
    case Normal:
        return 60.f;
    case Hard:
        return 90.f;
    default:
        return 0.f;
    }
}

void generateWave(MicrobePool& pool)
{
    const int count = 14 + static_cast<int>(randomRaw() & 7u);
    const std::vector<int> types = drawFieldTypes();
    addFieldMicrobes(pool, types, count, false);
}

FieldRules cleanFieldRules()
{
    FieldRules rules;
    rules.constructionLine = "constructing screen 5: clean mode\n";
    // The bubble bounces off the top edge instead of flying up to the catcher.
    rules.ceilingAboveView = false;
    rules.ceilingY = -7.f;
    // A wave's end is not the end of the music: the next wave may follow at once.
    rules.fadeOutOnWin = false;
    rules.menuTuneOnRoundOver = false;
    rules.resetKeepsThrowCount = true;
    rules.resetKeepsCatcher = true;
    return rules;
}

bool CleanWaves::populate(MicrobePool& pool, PlayState&)
{
    generateWave(pool);
    return true;
}

FieldListener& cleanWaves()
{
    // One shared instance serves every field built with it.
    static CleanWaves waves;
    return waves;
}

CleanMode::CleanMode(GameField& field, DirtLayerAccess layer) : m_field(field), m_layer(std::move(layer))
{
    // The destructor drops this registration, so the field never calls a destroyed mode.
    field.setListener(this);
}

CleanMode::~CleanMode()
{
    m_field.dropListener(this);
}

bool CleanMode::playsStep(PlayState& ctx)
{
    fixedStep(ctx);
    return true;
}

void CleanMode::Reset(PlayState& ctx)
{
    // Re-arming the measurement comes before the field's Reset, so the new wave gets its own
    // measurement.
    measurePending = true;
    m_field.Reset(ctx);
}

void CleanMode::measure(PlayState& ctx)
{
    std::optional<DirtCount> counted;
    // A count function set by countWith wins over reading the layer; if it gives nothing, or the
    // layer has no pixels, cleanedPercent keeps its old value and nothing is reported.
    if (m_count)
        counted = m_count();
    else if (m_layer.read)
        counted = countDirt(m_layer.read());
    if (!counted || counted->total == 0)
        return;  // no layer yet: nothing to measure
    const DirtCount count = *counted;
    ctx.cleanedPercent = cleanedPercentOf(count);
    std::fputs(clearedReport(count).c_str(), stdout);
    std::fflush(stdout);
    // The tap gets the raw counts, not the percentage.
    if (m_field.tap)
        m_field.tap->measured(count.dirty, count.total);
}

void CleanMode::fixedStep(PlayState& ctx)
{
    m_field.Logic(ctx, static_cast<float>(m_field.timeStep));
    // The pending flag limits fixedStep to one measurement per wave, even though the remaining
    // fraction stays under the threshold.
    if (measurePending && ctx.remainingFraction <= GameField::clearThreshold(ctx.difficulty)) {
        measurePending = false;
        measure(ctx);
    }
}

void CleanMode::endWave(PlayState& ctx)
{
    // On Normal (target 60), 55.2 percent brings another wave, while 61 wins the round.
    if (ctx.cleanedPercent < cleanTarget(ctx.difficulty)) {
        // Not clean enough: the next wave comes at once, over the same layer,
        // and the game music plays on.
        Reset(ctx);
        return;
    }
    winRound(ctx);
}

void CleanMode::winRound(PlayState& ctx)
{
    ctx.soundCues.menuMusic();
    // The throw count and score are cleared after Reset, because clean mode's rules keep the throw
    // count across a Reset.
    if (m_layer.makeFresh)
        m_layer.makeFresh();
    ctx.cleanedPercent = 0.f;
    Reset(ctx);
    ctx.score = 0;
    ctx.throwCount = 0;
    resetPending = true;
}
