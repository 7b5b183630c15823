// The game's screens by number: what a screen answers to say which comes next,
// and what a recording keeps of the mode it was played in.
#pragma once

// Screen numbers, the index into the screen table.
enum ScreenNumber : int {
    ScreenTitle = 0,
    ScreenMenu = 1,
    ScreenTutorial = 2,
    ScreenInfinite = 3,
    ScreenCourse = 4,
    ScreenClean = 5,
    ScreenWarLocal = 6,
    ScreenWarNet = 7,
    // Plays a recorded round again, from the round-over pages.
    ScreenReplay = 8,
};
