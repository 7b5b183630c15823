#include "world/GameMath.h"

#include <cmath>

namespace gamemath {

float sin(float angle)
{
    return static_cast<float>(std::sin(static_cast<double>(angle)));
}

float cos(float angle)
{
    return static_cast<float>(std::cos(static_cast<double>(angle)));
}

float atan2(float y, float x)
{
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

}  // namespace gamemath
