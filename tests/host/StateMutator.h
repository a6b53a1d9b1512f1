#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <vector>

namespace savu::test
{

/** Damages a saved plug-in state the ways a failing disk, a cut-off download
    or a hostile project file would: changed bytes, a cut-off end, bytes
    appended, and length fields that state sizes the data does not have.

    Seeded, so a run is the same every time and a failing case can be found
    again from its index. Not thread-safe; no real-time use.
*/
class StateMutator
{
public:
    /** A little-endian length field inside the state: its first byte and its
        width (4 or 8 bytes). Mutations aim at these fields and their
        neighbourhood, where a reader is most easily misled. */
    struct LengthField
    {
        std::size_t offset;
        std::size_t numBytes;
    };

    StateMutator (juce::int64 seed, std::vector<LengthField> lengthFields);

    /** A damaged copy of state: one to three mutations in a row. */
    juce::MemoryBlock mutate (const juce::MemoryBlock& state);

private:
    /** Sizes worth writing into a length field of a state of stateSize bytes:
        0, 1, sizes on both sides of the state's own, the limits of 32 and 64
        bits and negative numbers, as their two's-complement bit patterns. */
    static std::vector<juce::uint64> lyingLengths (std::size_t stateSize);

    void changeBytes (juce::MemoryBlock& state);
    void truncate (juce::MemoryBlock& state);
    void appendBytes (juce::MemoryBlock& state);
    void rewriteLengthField (juce::MemoryBlock& state);
    std::size_t pickPosition (std::size_t stateSize);

    juce::Random random;
    std::vector<LengthField> lengthFields;
};

} // namespace savu::test
