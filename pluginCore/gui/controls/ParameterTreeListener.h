#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ov::pluginCore
{

/** Listens to a parameter tree on behalf of an owner and hands every change
    to one of the owner's member functions, which must not be virtual.

    The tree calls its listeners on whatever thread changed a parameter (the
    audio thread under automation), from the moment they are added until the
    moment they are removed. An owner that registered itself would be called
    while a class derived from it is still being built, or already being
    destroyed, and its dynamic type is being rewritten: a virtual call then
    races with the construction. This listener is a member of the owner,
    complete before the owner registers it, its own type never changes, and
    it calls the owner without a virtual dispatch.

    The owner removes it from the tree first thing in its destructor.
*/
template <typename Owner, void (Owner::*handleChange) (const juce::String&, float)>
class ParameterTreeListener final : public juce::AudioProcessorValueTreeState::Listener
{
public:
    explicit ParameterTreeListener (Owner& ownerToCall) noexcept : owner (ownerToCall) {}

    void parameterChanged (const juce::String& parameterID, float newValue) override
    {
        (owner.*handleChange) (parameterID, newValue);
    }

private:
    Owner& owner;
};

} // namespace ov::pluginCore
