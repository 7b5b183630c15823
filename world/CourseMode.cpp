#include "world/CourseMode.h"

#include "world/PlayState.h"
#include "world/GameField.h"
#include "world/MicrobeTypes.h"

CourseMode::CourseMode(GameField& field) : m_field(field)
{
    field.setListener(this);
}

CourseMode::~CourseMode()
{
    m_field.dropListener(this);
}

FieldRules CourseMode::fieldRules()
{
    FieldRules rules;
    rules.laysFirstField = false;
    rules.printsDifficultyLine = false;
    rules.resetKeepsComboBanner = true;
    return rules;
}

void CourseMode::Reset(PlayState& ctx)
{
    builtFor = ctx.course.generation;
    m_field.Reset(ctx);
    // A course counts every level on its own.
    ctx.score = 0;
    ctx.throwCount = 0;
}

bool CourseMode::fieldIsStale(const PlayState& ctx) const
{
    return builtFor != ctx.course.generation;
}

bool CourseMode::populate(MicrobePool& pool, PlayState& ctx)
{
    const Course& course = ctx.course;
    if (course.isOver() || course.currentLevel < 0 ||
        course.currentLevel >= static_cast<int>(course.levels.size()))
        return true;  // after the last level the field stays empty
    // The generator is not reseeded: the level's make-up is fixed, the
    // positions differ from one play to the next.
    for (const MicrobeGroup& group : course.levels[static_cast<std::size_t>(course.currentLevel)]) {
        for (int i = 0; i < group.count; ++i) {
            addRandomMicrobes(pool, group.type, 1);
            pool.at(pool.size() - 1).ambient = true;
        }
    }
    return true;
}

void CourseMode::roundOver(PlayState& ctx)
{
    Course& course = ctx.course;
    course.levelThrows.push_back(ctx.throwCount);
    course.levelPoints.push_back(ctx.score);
    ctx.score = 0;
    course.currentLevel += 1;
    ctx.requestedPage = pageAfterLevel(ctx);
}

int CourseMode::pageAfterLevel(const PlayState& ctx)
{
    return ctx.course.isOver() ? PageCourseOver : PageRoundOver;
}
