// Clean mode's rules on top of a game field: a murky layer lies over the field,
// finished bursts wipe it, and waves of microbes follow one another over the
// same layer until the cleaned share reaches the difficulty's target.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <SFML/Graphics/Image.hpp>

#include "world/GameField.h"

struct PlayState;
class MicrobePool;

// A fresh layer's colour; a pixel is dirty exactly while its red is still 97.
inline constexpr std::uint8_t dirtRed = 97;

// How much of the layer is still dirty.
struct DirtCount {
    std::uint64_t dirty = 0;
    std::uint64_t total = 0;
};

DirtCount countDirt(const sf::Image& layer);
// The cleaned share in percent; 0 for an empty layer.
float cleanedPercentOf(DirtCount count);
// The report line of a measurement: the dirty pixels and their whole percent.
std::string clearedReport(DirtCount count);
// The banner's text: the share at two significant digits and "% Clear".
std::string cleanedShareText(float percent);
// The cleaned share that wins a round: 30, 60 or 90 percent; 0 for any other difficulty.
float cleanTarget(int difficulty);

// A wave: 14 to 21 microbes of one to three types, drawn from where the game's
// random source stands (waves do not repeat), without the idle shimmer.
void generateWave(MicrobePool& pool);

// The field as clean mode builds it: the ceiling just above the view, and a
// Reset that keeps the throw count and the catcher.
FieldRules cleanFieldRules();

// Waves instead of seeded fields: what clean mode's field is built with
// (cleanWaves(), before the mode listens) and what the mode lays after.
class CleanWaves : public FieldListener {
public:
    bool populate(MicrobePool& pool, PlayState& ctx) override;
};
FieldListener& cleanWaves();

// The dirt layer as the rules see it. The screen reads it back from the
// graphics card; tests hand in pictures.
struct DirtLayerAccess {
    std::function<sf::Image()> read;
    std::function<void()> makeFresh;
};

class CleanMode : public CleanWaves {
public:
    // Listens to a field built with cleanFieldRules() and cleanWaves(): ends
    // waves and measures the layer.
    CleanMode(GameField& field, DirtLayerAccess layer);
    ~CleanMode() override;
    CleanMode(const CleanMode&) = delete;
    CleanMode& operator=(const CleanMode&) = delete;

    // A new wave over the same layer; score and throw count carry on.
    void Reset(PlayState& ctx);
    // One fixed step: the field's step plus the measurements that belong to it.
    void fixedStep(PlayState& ctx);
    // Reads the layer, stores the cleaned share and reports it.
    void measure(PlayState& ctx);
    // Takes the counts from here instead of reading the layer: a replay
    // measures what the recorded round measured.
    void countWith(std::function<std::optional<DirtCount>()> count) { m_count = std::move(count); }

    bool playsStep(PlayState& ctx) override;
    void beforeRoundOver(PlayState& ctx) override { measure(ctx); }
    void roundOver(PlayState& ctx) override { endWave(ctx); }

    // Set for every wave until the first measurement once the wave's microbes are cleared.
    bool measurePending = true;

private:
    void endWave(PlayState& ctx);
    void winRound(PlayState& ctx);

    GameField& m_field;
    DirtLayerAccess m_layer;
    std::function<std::optional<DirtCount>()> m_count;
};
