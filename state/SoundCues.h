// What a fixed step of a field or the arena wants heard. The simulation never
// plays a sound itself: each step appends its cues here in the order they
// happen, and the screen hands the list to the audio player after the step,
// so a headless field (a test, the replay checker, a fuzzer) runs the very
// same steps in silence.
#pragma once

#include <vector>

// In the order of the effect files, so an effect's value is its index.
enum class SoundEffect { Bop, Powerup, Drop, Win, Lose, MenuClick, Death, Error };

struct SoundCue {
    enum class Kind {
        Effect,     // one effect, at `pitch` (0: the pitch it was last played at)
        MusicStep,  // `steps` fixed steps of music upkeep: next track, fade
        FadeOut,    // the game music fades out, no menu tune
        MenuTune,   // a finished round: the menu tune starts
        MenuMusic,  // back to the menu: the game music fades, the menu tune plays
    };
    Kind kind = Kind::Effect;
    SoundEffect effect = SoundEffect::Bop;
    float pitch = 0.f;
    int steps = 1;

    bool operator==(const SoundCue&) const = default;
};

class SoundCues {
public:
    void effect(SoundEffect e, float pitch = 0.f) { m_cues.push_back({SoundCue::Kind::Effect, e, pitch, 1}); }
    // One step's music upkeep; steps in a row with nothing between them make
    // one cue, so a long silent stretch keeps the list short.
    void musicStep()
    {
        if (!m_cues.empty() && m_cues.back().kind == SoundCue::Kind::MusicStep)
            ++m_cues.back().steps;
        else
            m_cues.push_back({SoundCue::Kind::MusicStep, SoundEffect::Bop, 0.f, 1});
    }
    void fadeOut() { m_cues.push_back({SoundCue::Kind::FadeOut}); }
    void menuTune() { m_cues.push_back({SoundCue::Kind::MenuTune}); }
    void menuMusic() { m_cues.push_back({SoundCue::Kind::MenuMusic}); }

    const std::vector<SoundCue>& list() const { return m_cues; }
    bool empty() const { return m_cues.empty(); }
    void clear() { m_cues.clear(); }

private:
    std::vector<SoundCue> m_cues;
};
