/*
 * Tests that the holder template keeps one shared instance of its look-and-feel for all living
 * holders. The first holder creates it and makes it JUCE's default, and later holders reuse it.
 * The last holder destroys it, but leaves the default alone if another look-and-feel was made
 * default in the meantime. The static counter in the counted type must read zero when each test
 * starts.
 */
#include "pluginCore/gui/look/SharedDefaultLookAndFeel.h"

#include <gtest/gtest.h>

using ov::pluginCore::SharedDefaultLookAndFeel;

namespace
{
/** Counts its living instances. */
struct CountedLookAndFeel : juce::LookAndFeel_V4
{
    CountedLookAndFeel() { ++alive; }
    ~CountedLookAndFeel() override { --alive; }
    static inline int alive = 0;
};

using Holder = SharedDefaultLookAndFeel<CountedLookAndFeel>;

bool isDefault (const juce::LookAndFeel& lookAndFeel)
{
    return &juce::LookAndFeel::getDefaultLookAndFeel() == &lookAndFeel;
}
} // namespace

TEST (SharedDefaultLookAndFeel, TheFirstHolderCreatesTheDefaultAndTheLastOneTakesItBack)
{
    ASSERT_EQ (CountedLookAndFeel::alive, 0);

    {
        auto first = std::make_unique<Holder>();
        EXPECT_EQ (CountedLookAndFeel::alive, 1);
        EXPECT_TRUE (isDefault (first->get()));

        Holder second;
        EXPECT_EQ (&second.get(), &first->get());
        EXPECT_EQ (Holder::getNumberOfHolders(), 2);
        EXPECT_EQ (CountedLookAndFeel::alive, 1);

        first.reset();
        EXPECT_EQ (CountedLookAndFeel::alive, 1);
        EXPECT_TRUE (isDefault (second.get()));
    }

    EXPECT_EQ (CountedLookAndFeel::alive, 0);
    EXPECT_EQ (Holder::getNumberOfHolders(), 0);
    // Once the last holder is gone, the default no longer points at any counted instance.
    EXPECT_EQ (dynamic_cast<CountedLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);

    // Held again later: a new one.
    Holder again;
    EXPECT_EQ (CountedLookAndFeel::alive, 1);
    EXPECT_TRUE (isDefault (again.get()));
}

TEST (SharedDefaultLookAndFeel, ALookAndFeelMadeDefaultLaterStaysWhenTheHolderLetsGo)
{
    juce::LookAndFeel_V4 product;

    {
        Holder framework;
        // The default is replaced while the holder still lives. The test clears it at the end so
        // that later tests see JUCE's own default again.
        juce::LookAndFeel::setDefaultLookAndFeel (&product);
    }

    EXPECT_EQ (CountedLookAndFeel::alive, 0);
    EXPECT_TRUE (isDefault (product));
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
