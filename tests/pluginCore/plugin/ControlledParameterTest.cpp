#include "pluginCore/plugin/ControlledParameter.h"

#include <gtest/gtest.h>

using ov::pluginCore::findControlledParameterID;

namespace
{
/** Stand-ins with what the search reads of the framework's controls. */
struct SliderControl : juce::Component
{
    explicit SliderControl (juce::StringArray ids) : parameterIDs (std::move (ids)) {}
    const juce::StringArray& getParameterIDs() const noexcept { return parameterIDs; }
    juce::StringArray parameterIDs;
};

struct ToggleControl : juce::Component
{
    explicit ToggleControl (juce::String id) : parameterID (std::move (id)) {}
    const juce::String& getParameterID() const noexcept { return parameterID; }
    juce::String parameterID;
};

juce::String find (juce::Component& component)
{
    return findControlledParameterID<SliderControl, ToggleControl> (component);
}
} // namespace

TEST (ControlledParameter, TheNearestSliderControlAboveWinsThenAToggleThenTheOwnId)
{
    SliderControl slider ({ "low", "high" });
    ToggleControl toggle ("bypass");
    juce::Component inSlider, inToggle, loose;

    // A toggle inside a slider control: the slider control is searched first.
    juce::Component inToggleInSlider;
    slider.addChildComponent (toggle);
    toggle.addChildComponent (inToggleInSlider);
    inToggleInSlider.setComponentID ("own");
    EXPECT_EQ (find (inToggleInSlider), "low");

    slider.removeChildComponent (&toggle);
    EXPECT_EQ (find (inToggleInSlider), "bypass");

    // The search starts at the parent: a control alone names itself only by its ID.
    toggle.setComponentID ("toggleItself");
    EXPECT_EQ (find (toggle), "toggleItself");
    EXPECT_EQ (find (slider), "");

    juce::Component parent;
    parent.addChildComponent (loose);
    loose.setComponentID ("mix");
    EXPECT_EQ (find (loose), "mix");

    SliderControl empty ({});
    empty.addChildComponent (inSlider);
    EXPECT_EQ (find (inSlider), "");
}
