#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace ov::pluginCore
{

/** True when a and b differ by no more than rounding noise: by at most the
    smallest normal number, or by at most one epsilon relative to the larger
    magnitude. An infinite or NaN operand is equal only to itself. */
template <typename Type>
constexpr bool approximatelyEqual (Type a, Type b) noexcept
{
    static_assert (std::is_floating_point_v<Type>);

    if (! (std::isfinite (a) && std::isfinite (b)))
        return a == b;

    const auto difference = std::abs (a - b);

    return difference <= std::numeric_limits<Type>::min()
        || difference <= std::numeric_limits<Type>::epsilon() * std::max (std::abs (a), std::abs (b));
}

} // namespace ov::pluginCore
