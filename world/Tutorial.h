// The tutorial's rules on top of a game field: four steps on a fixed practice
// field, a slow-down to a standstill after each, and a closing slow motion.
#pragma once

#include <cstdint>

#include "world/GameField.h"

class Tutorial : public FieldListener {
public:
    static constexpr float normalStep = 0.016666668f;  // 1/60 s
    static constexpr float frozenBelow = 0.00027777778f;  // 1/3600 s
    static constexpr std::int32_t stepBits[4] = {0x1, 0x10, 0x100, 0x1000};

    // Listens to the field. The field's first field, built before this,
    // stays the Infinite one until the first Reset.
    explicit Tutorial(GameField& field);
    ~Tutorial() override;

    // A fresh practice field; starts over at step 0 when restartTutorial is set.
    void Reset(PlayState& ctx);
    // One fixed step: the field's step, slowed down after an advance.
    void fixedStep(PlayState& ctx);
    // A click while "Click to continue." shows: fresh field, same step.
    void dismiss(PlayState& ctx);

    // The closing countdown has run out: the next visit starts afresh.
    bool finished() const { return endCountdown <= 0; }
    bool stepDone(int step) const { return step < 4 && (stepsDone & stepBits[step]) != 0; }

    std::int32_t tutorialStep = 0;
    std::int32_t stepsDone = 0;
    bool toastPending = false;
    bool toastShowing = false;
    float slowStep = normalStep;
    bool restartTutorial = true;
    std::int32_t endCountdown = 300;

    // Every practice field is the same field: seed 2, 15 to 25 microbes.
    bool populate(MicrobePool& pool, PlayState& ctx) override;
    // Only the fourth step's hits raise the combo.
    bool hitRaisesCombo(const Microbe& m) override;
    void hitScored(PlayState& ctx, const Microbe& m, int hitBy) override;
    void paddleTouched(PlayState& ctx) override;
    bool endsRound(PlayState& ctx) override;
    bool playsStep(PlayState& ctx) override;

private:
    void advance(PlayState& ctx, int from);
    void roundEnd(PlayState& ctx);
    void finish(PlayState& ctx);

    GameField& m_field;
};
