#pragma once

#include <cmath>
#include <cstdint>

// Arithmetic with the rules stored values and shown numbers were made with:
// half-to-even rounding, floor division and modulo for negative operands.
namespace numeric {

inline double round_half_even(double v) { return std::nearbyint(v); }

inline double round_to(double v, int decimals)
{
    const double f = std::pow(10.0, decimals);
    return std::nearbyint(v * f) / f;
}

inline std::int64_t floor_div(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

inline std::int64_t floor_mod(std::int64_t a, std::int64_t b)
{
    std::int64_t r = a % b;
    if (r != 0 && ((r < 0) != (b < 0)))
        r += b;
    return r;
}

}  // namespace numeric
