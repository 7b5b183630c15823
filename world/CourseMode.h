// The course's rules on top of a game field: each level's microbes come from
// the course, each level counts its own throws and points, and the course
// ends after its last level.
#pragma once

#include <cstdint>

#include "world/GameField.h"

class CourseMode : public FieldListener {
public:
    // Listens to the field, built with courseFieldRules(); the pool stays
    // empty until the first Reset.
    explicit CourseMode(GameField& field);
    ~CourseMode() override;

    // The current level from its start (or an empty field after the last).
    void Reset(PlayState& ctx);
    // The field holds a level of an older course than the context's.
    bool fieldIsStale(const PlayState& ctx) const;
    // The page the menu shows after a level: the next level's, or the end.
    static int pageAfterLevel(const PlayState& ctx);

    // The rules the field must be built with: no field, no difficulty line,
    // and a Reset that keeps the combo banner.
    static FieldRules fieldRules();

    // Lays the current level's microbes.
    bool populate(MicrobePool& pool, PlayState& ctx) override;
    // Keeps the level's throws and points and moves on to the next.
    void roundOver(PlayState& ctx) override;

private:

    GameField& m_field;
    std::uint32_t builtFor = 0;  // the course generation the field was laid from
};
