#include "world/GameMath.h"

#include <cmath>
#include <limits>

namespace gamemath {

namespace {

constexpr double pi = 3.14159265358979311600e+00;
constexpr double halfPi = 1.57079632679489655800e+00;
constexpr double quarterPi = 7.85398163397448279000e-01;
constexpr double twoOverPi = 6.36619772367581382433e-01;
// pi/2 in two parts: the first has 33 bits, so k times it is exact for the
// angles a game meets (|k| < 2^20) and the reduced angle keeps its bits.
constexpr double halfPiHead = 1.57079632673412561417e+00;
constexpr double halfPiTail = 6.07710050650619224932e-11;

// sin r and cos r for |r| <= pi/4 by their Taylor series, the last term well
// below a double's last bit.
double sinSeries(double r)
{
    const double r2 = r * r;
    double sum = 1.0 / 121645100408832000.0;  // 1/19!
    sum = sum * -r2 + 1.0 / 355687428096000.0;
    sum = sum * -r2 + 1.0 / 1307674368000.0;
    sum = sum * -r2 + 1.0 / 6227020800.0;
    sum = sum * -r2 + 1.0 / 39916800.0;
    sum = sum * -r2 + 1.0 / 362880.0;
    sum = sum * -r2 + 1.0 / 5040.0;
    sum = sum * -r2 + 1.0 / 120.0;
    sum = sum * -r2 + 1.0 / 6.0;
    return r - r * r2 * sum;
}

double cosSeries(double r)
{
    const double r2 = r * r;
    double sum = 1.0 / 6402373705728000.0;  // 1/18!
    sum = sum * -r2 + 1.0 / 20922789888000.0;
    sum = sum * -r2 + 1.0 / 87178291200.0;
    sum = sum * -r2 + 1.0 / 479001600.0;
    sum = sum * -r2 + 1.0 / 3628800.0;
    sum = sum * -r2 + 1.0 / 40320.0;
    sum = sum * -r2 + 1.0 / 720.0;
    sum = sum * -r2 + 1.0 / 24.0;
    sum = sum * -r2 + 0.5;
    return 1.0 - r2 * sum;
}

// sin (quadrant 0) or cos (quadrant 1) of an angle, the quadrant counted
// from the reduction.
double sinOrCos(double x, int shift)
{
    const double k = std::floor(x * twoOverPi + 0.5);
    const double r = (x - k * halfPiHead) - k * halfPiTail;
    const int quadrant = (static_cast<int>(std::fmod(k, 4.0)) + 4 + shift) % 4;
    switch (quadrant) {
    case 0:
        return sinSeries(r);
    case 1:
        return cosSeries(r);
    case 2:
        return -sinSeries(r);
    default:
        return -cosSeries(r);
    }
}

// atan t for 0 <= t <= 1: halved twice (atan t = 2 atan(t / (1 + sqrt(1 + t^2)))),
// which brings the argument below 0.2, then the series.
double atanSmall(double t)
{
    for (int i = 0; i < 2; ++i)
        t = t / (1.0 + std::sqrt(1.0 + t * t));
    const double t2 = t * t;
    double sum = 1.0 / 27.0;
    for (int n = 12; n >= 0; --n)
        sum = sum * -t2 + 1.0 / static_cast<double>(2 * n + 1);
    return 4.0 * t * sum;
}

}  // namespace

float sin(float angle)
{
    if (!std::isfinite(angle))
        return std::numeric_limits<float>::quiet_NaN();
    if (angle == 0.f)
        return angle;  // keeps the sign of zero
    return static_cast<float>(sinOrCos(static_cast<double>(angle), 0));
}

float cos(float angle)
{
    if (!std::isfinite(angle))
        return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>(sinOrCos(static_cast<double>(angle), 1));
}

float atan2(float y, float x)
{
    if (std::isnan(x) || std::isnan(y))
        return std::numeric_limits<float>::quiet_NaN();
    const double ax = std::fabs(static_cast<double>(x));
    const double ay = std::fabs(static_cast<double>(y));
    double a;  // the angle in the first quadrant
    if (ax == 0.0 && ay == 0.0)
        a = 0.0;
    else if (std::isinf(ax) && std::isinf(ay))
        a = quarterPi;
    else if (ay <= ax)
        a = atanSmall(ay / ax);
    else
        a = halfPi - atanSmall(ax / ay);
    if (std::signbit(x))
        a = pi - a;
    return static_cast<float>(std::copysign(a, static_cast<double>(y)));
}

}  // namespace gamemath
