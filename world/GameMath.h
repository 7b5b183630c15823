// The trigonometry that decides the game: where a throw goes, how a burst
// pushes its neighbours, where particles fly, a war seat's aim. Every
// system's C library computes sin, cos and atan2 its own way (glibc's and the
// Windows runtime's results differ in the last bit now and then, in single
// and in double precision alike), and one bit is enough for a replay or a
// network round to come out otherwise. These are the game's own: range
// reduction and polynomials in double precision using only + - * / and sqrt,
// which every IEEE machine rounds the same, then one rounding to float. The
// same float comes out on every system and with every compiler.
#pragma once

namespace gamemath {

float sin(float angle);
float cos(float angle);
float atan2(float y, float x);

}  // namespace gamemath
