// The trigonometry that decides the game: where a throw goes, how a burst
// pushes its neighbours, a war seat's aim. Every system's C library rounds
// its own single-precision sin, cos and atan2 a little differently (glibc's
// and the Windows runtime's differ in the last bit now and then), and one
// bit is enough for a replay or a network round to come out otherwise. These
// work in double precision and round once to float, which gives the same
// float on every system.
#pragma once

namespace gamemath {

float sin(float angle);
float cos(float angle);
float atan2(float y, float x);

}  // namespace gamemath
