/*
 * Damages saved states with every choice drawn from one seeded juce::Random, so the same seed and
 * fields give the same sequence of damaged states. mutate copies the state and applies one to
 * three mutations, each picked from rewriting a length field, changing bytes, truncating or
 * appending. Length-field rewrites, and half the byte changes, aim at the fields given at
 * construction; a rewrite that has no field to use changes bytes instead.
 */
#include "tests/host/StateMutator.h"

#include <algorithm>
#include <initializer_list>
#include <limits>

namespace savu::test
{

StateMutator::StateMutator (juce::int64 seed, std::vector<LengthField> fields)
    : random (seed), lengthFields (std::move (fields))
{
}

juce::MemoryBlock StateMutator::mutate (const juce::MemoryBlock& state)
{
    juce::MemoryBlock damaged (state);

    // Yields 1 to 3 passes.
    for (int mutation = 1 + random.nextInt (3); --mutation >= 0;)
    {
        const auto kind = random.nextInt (10);

        // Kinds 0-3 rewrite a field (40%), 4-6 change bytes (30%), 7 truncates (10%), and 8-9
        // append (20%).
        if (kind < 4)
            rewriteLengthField (damaged);
        else if (kind < 7)
            changeBytes (damaged);
        else if (kind < 8)
            truncate (damaged);
        else
            appendBytes (damaged);
    }

    return damaged;
}

std::vector<juce::uint64> StateMutator::lyingLengths (std::size_t stateSize)
{
    const auto size = (juce::uint64) stateSize;
    // For a 100-byte state: 0, 1, 8, 101, 200 and 100 + 2^32.
    std::vector<juce::uint64> lengths { 0, 1, 8, size + 1, 2 * size, size + 0x100000000ull };

    // Just below the state's own size, where the arithmetic of a reader that
    // subtracts a trailer of a few dozen bytes turns over.
    for (juce::uint64 below : { 0, 1, 8, 22, 23, 24, 30, 31, 32 })
        lengths.push_back (size - below);

    for (juce::uint64 limit : { (juce::uint64) std::numeric_limits<juce::int32>::max(),
                                (juce::uint64) std::numeric_limits<juce::uint32>::max(),
                                (juce::uint64) std::numeric_limits<juce::int64>::max(),
                                (juce::uint64) std::numeric_limits<juce::int64>::min() })
        lengths.insert (lengths.end(), { limit, limit + 1 });

    // -stateSize is stored as its two's-complement pattern, as are the fixed negatives.
    for (auto negative : std::initializer_list<juce::int64> { -1, -8, -23, -(juce::int64) stateSize })
        lengths.push_back ((juce::uint64) negative);

    // The list may hold duplicates (an 8-byte state gives 8 twice), which only weights the draw.
    return lengths;
}

void StateMutator::changeBytes (juce::MemoryBlock& state)
{
    if (state.isEmpty())
        return;

    // Writes 1 to 4 bytes, and the same position may be drawn more than once.
    for (int byte = 1 + random.nextInt (4); --byte >= 0;)
        state[pickPosition (state.getSize())] = (char) random.nextInt (256);
}

void StateMutator::truncate (juce::MemoryBlock& state)
{
    if (state.isEmpty())
        return;

    // Half the time only the end goes, where trailers and their markers are.
    const auto size = (int) state.getSize();
    // Either any size below the current one, or 1 to 32 bytes off the end, floored at 0: a
    // 100-byte state becomes 0-99 bytes, or 68-99.
    const auto newSize = random.nextBool() ? random.nextInt (size)
                                           : std::max (0, size - 1 - random.nextInt (32));
    state.setSize ((std::size_t) newSize);
}

void StateMutator::appendBytes (juce::MemoryBlock& state)
{
    // Appends 1 to 64 random bytes, even to an empty state.
    for (int byte = 1 + random.nextInt (64); --byte >= 0;)
    {
        const auto value = (char) random.nextInt (256);
        state.append (&value, 1);
    }
}

void StateMutator::rewriteLengthField (juce::MemoryBlock& state)
{
    if (lengthFields.empty())
        return changeBytes (state);

    const auto& field = lengthFields[(std::size_t) random.nextInt ((int) lengthFields.size())];

    // A field that no longer fits, for example after an earlier truncation in the same mutate
    // call, falls back to changing bytes.
    if (field.offset + field.numBytes > state.getSize())
        return changeBytes (state);

    juce::uint64 stored = 0;

    // Reads little-endian by starting from the highest byte and shifting each lower one in.
    for (std::size_t i = field.numBytes; i-- > 0;)
        stored = (stored << 8) | (juce::uint8) state[field.offset + i];

    juce::uint64 value;
    // Choices 0-1 pick a lying length, 2 nudges the stored value by -40 to +40, and 3 picks any
    // 64-bit value.
    const auto choice = random.nextInt (4);

    if (choice < 2)
    {
        const auto lying = lyingLengths (state.getSize());
        value = lying[(std::size_t) random.nextInt ((int) lying.size())];
    }
    else if (choice == 2)
    {
        // Wraps modulo 2^64: a stored 10 minus 40 becomes 2^64 - 30.
        value = stored + (juce::uint64) (juce::int64) (random.nextInt (81) - 40);
    }
    else
    {
        value = (juce::uint64) random.nextInt64();
    }

    // Only the low numBytes bytes are written, so a 4-byte field keeps the value modulo 2^32.
    for (std::size_t i = 0; i < field.numBytes; ++i)
        state[field.offset + i] = (char) (juce::uint8) (value >> (8 * i));
}

std::size_t StateMutator::pickPosition (std::size_t stateSize)
{
    // Half the positions fall within 32 bytes of a length field, which is
    // where the sections that the fields describe start and end.
    if (! lengthFields.empty() && random.nextBool())
    {
        const auto& field = lengthFields[(std::size_t) random.nextInt ((int) lengthFields.size())];
        // Ranges from offset - 32 to offset + numBytes + 31, then is clamped into the state;
        // callers ensure the state is not empty.
        const auto position = (juce::int64) field.offset + random.nextInt (64 + (int) field.numBytes) - 32;
        return (std::size_t) juce::jlimit ((juce::int64) 0, (juce::int64) stateSize - 1, position);
    }

    return (std::size_t) random.nextInt ((int) stateSize);
}

} // namespace savu::test
