#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace Steinberg::Vst
{
class IConnectionPoint;
class IEditController;
} // namespace Steinberg::Vst

namespace savu::test
{

/** An edit controller of a VST3 instance's own class, made by the plug-in's
    factory and connected to the instance's component as a host connects
    one, for calls to IEditController that JUCE's VST3 hosting makes only its
    own way (it keeps its controller to itself): what a host hands through
    setParamNormalized, and what getParamNormalized then reads back.

    The instance's component keeps talking to the controller that JUCE's
    hosting made; this one shares the component's processor and parameters.
    Message thread (the test's). The instance must outlive this object.
*/
class Vst3DirectController
{
public:
    /** instance: a VST3 instance from JUCE's hosting of the plug-in built
        as SAVU_VST3_BINARY. */
    explicit Vst3DirectController (juce::AudioPluginInstance& instance);
    ~Vst3DirectController();

    /** False when no controller could be made and connected. */
    bool isValid() const noexcept { return controller != nullptr; }

    /** The ids of every parameter the controller lists, in its order: the
        processor's, the host bypass and those that stand for MIDI
        controllers. */
    std::vector<juce::uint32> getParameterIds() const;

    /** IEditController::setParamNormalized, as a host calls it; true when
        the controller reports that it took the value. */
    bool setParamNormalized (juce::uint32 id, double value);

    /** IEditController::getParamNormalized. */
    double getParamNormalized (juce::uint32 id) const;

private:
    Steinberg::Vst::IEditController* controller = nullptr;           // one reference of our own
    Steinberg::Vst::IConnectionPoint* controllerConnection = nullptr; // one reference of our own
    Steinberg::Vst::IConnectionPoint* componentConnection = nullptr;  // one reference of our own

    JUCE_DECLARE_NON_COPYABLE (Vst3DirectController)
    JUCE_DECLARE_NON_MOVEABLE (Vst3DirectController)
};

} // namespace savu::test
