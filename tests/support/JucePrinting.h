#pragma once

#include <juce_graphics/juce_graphics.h>

#include <ostream>

namespace juce
{
/** Lets GoogleTest show rectangles and colours as text in failure messages. */
template <typename ValueType>
void PrintTo (const Rectangle<ValueType>& rectangle, std::ostream* stream)
{
    *stream << "(" << rectangle.toString() << ")";
}

inline void PrintTo (const Colour& colour, std::ostream* stream)
{
    *stream << colour.toDisplayString (true);
}
} // namespace juce
