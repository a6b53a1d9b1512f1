#include "editor/MainComponent.h"
#include "editor/SharedSavuLookAndFeel.h"
#include "processor/ParameterIds.h"
#include "processor/SavuAudioProcessor.h"
#include "tests/support/TemporaryDataFolders.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <new>

namespace
{
/** Stands where a destroyed main view's parameter listener was, and counts
    the calls that reach it: a parameter that still holds the view's pointer
    calls this instead of freed memory. */
struct ListenerProbe : juce::AudioProcessorParameter::Listener
{
    explicit ListenerProbe (juce::StringArray& heardFrom) : heard (heardFrom) {}

    void parameterValueChanged (int index, float) override { heard.add (juce::String (index)); }
    void parameterGestureChanged (int index, bool) override { heard.add (juce::String (index)); }

    juce::StringArray& heard;
};
} // namespace

TEST (MainComponentLifetimeTest, AClosedViewLeavesNoListenerOnAnyParameter)
{
    savu::test::TemporaryDataFolders dataFolders;
    SavuAudioProcessor processor;
    juce::SharedResourcePointer<SharedSavuLookAndFeel> lookAndFeel;

    // The view lives in storage of the test's own, which outlives it, so
    // that whatever still points into it after its destruction finds the
    // probe there.
    alignas (MainComponent) std::byte storage[sizeof (MainComponent)];
    auto* view = new (storage) MainComponent (processor);
    view->setSize (920, 308);

    auto* const listenerPart = static_cast<juce::AudioProcessorParameter::Listener*> (view);
    const auto offset = reinterpret_cast<std::byte*> (listenerPart) - storage;
    ASSERT_GE (offset, 0);
    ASSERT_LE ((size_t) offset + sizeof (ListenerProbe), sizeof (storage));
    ASSERT_EQ ((size_t) offset % alignof (ListenerProbe), 0u);

    view->~MainComponent();

    juce::StringArray heard;
    auto* probe = new (storage + offset) ListenerProbe (heard);

    // Every parameter changes once, as the first automation after the editor closed.
    for (auto* parameter : processor.getParameters())
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->getValue() > 0.5f ? 0.0f : 1.0f);
        parameter->endChangeGesture();
    }

    EXPECT_TRUE (heard.isEmpty()) << "parameters that still call the closed view: " << heard.joinIntoString (", ");

    probe->~ListenerProbe();
}
