/*
 * Tests the plug-in editor that the processor makes through the fixture's openEditor. The tests
 * cover its starting size and resize limits, how the header, main view and footer split the
 * height, and the stacking order of the about panel. They also cover logo clicks, the product
 * fonts, the mapping from controls to parameter indices, and what happens when editors close.
 * LookAndFeelWitness listens to a component and holds a weak reference to a look-and-feel. When
 * the component is deleted or hidden, it records whether the look-and-feel still existed at that
 * moment. Those flags let the lifetime tests show that shared look-and-feel state outlives the
 * components that draw with it. The test that opens a real popup menu is skipped when no display
 * is available.
 */
#include "editor/ProductIcons.h"
#include "tests/editor/EditorFixture.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
using SavuAudioProcessorEditorTest = savu::test::EditorFixture;

/** Whether a look-and-feel still existed when a component was deleted or hidden. */
struct LookAndFeelWitness : juce::ComponentListener
{
    // The weak reference turns null as soon as the look-and-feel is destroyed, so each flag
    // samples whether it still existed at the moment of the notification.
    explicit LookAndFeelWitness (juce::LookAndFeel& lookAndFeel) : watched (&lookAndFeel) {}

    // If the component is never deleted while this listener is attached, the flag stays empty.
    // Comparing it with optional<bool> (true) then fails, which separates "never told" from "told,
    // but already gone".
    void componentBeingDeleted (juce::Component&) override { aliveWhenDeleted = watched != nullptr; }
    void componentVisibilityChanged (juce::Component& component) override
    {
        // Only hides are sampled, not shows. A later hide overwrites an earlier result.
        if (! component.isVisible())
            aliveWhenHidden = watched != nullptr;
    }

    juce::WeakReference<juce::LookAndFeel> watched;
    // std::optional lets a notification that never arrived read as empty rather than as false.
    std::optional<bool> aliveWhenDeleted, aliveWhenHidden;
};
} // namespace

TEST_F (SavuAudioProcessorEditorTest, TheProcessorMakesTheEditorAtTheRememberedSizeWithinItsLimits)
{
    EXPECT_TRUE (processor.hasEditor());
    auto editor = openEditor();
    ASSERT_NE (editor, nullptr);

    // Nothing remembered: 1050 x 900, brought to the aspect ratio of 2.3.
    EXPECT_EQ (editor->getWidth(), 1050);
    // 1050 / 2.3 is about 456.5, so the width is kept and the height comes out as 457.
    EXPECT_EQ (editor->getHeight(), 457);

    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 2.3);
    EXPECT_EQ (constrainer->getMinimumWidth(), 200);
    EXPECT_EQ (constrainer->getMinimumHeight(), 200);
    EXPECT_TRUE (editor->isResizable());
}

// A host closes the editor and automation goes on: the closed editor's
// presets bar must be gone from the presets manager's listeners by then (in
// an AddressSanitizer build a leftover one is a use after free).
TEST_F (SavuAudioProcessorEditorTest, AClosedEditorIsNoLongerToldOfPresetChanges)
{
    // Each returned editor is a temporary that is destroyed at the end of its statement. Two
    // rounds therefore leave two closed editors behind, either of whose presets bars could still
    // be registered.
    for (int round = 0; round < 2; ++round)
        ASSERT_NE (openEditor(), nullptr);

    // As the plug-in's factory does once the processor is made.
    processor.registerParameterListeners();
    // Checking that the preset starts clean means the later dirty state can only come from this
    // parameter change.
    ASSERT_FALSE (processor.getPresetsManager().isDirty());
    auto* parameter = processor.getParameters().getFirst();
    ASSERT_NE (parameter, nullptr);
    // Jumping to the opposite end of the range guarantees a real change, whatever the parameter's
    // current value is.
    parameter->setValueNotifyingHost (parameter->getValue() > 0.5f ? 0.0f : 1.0f);
    // Running the message loop lets notifications posted to it reach the presets manager, and any
    // leftover listener, before the check.
    savu::test::pumpMessagesFor (100);

    // A pass means the manager heard the change and no deleted editor's bar was reached along the
    // way.
    EXPECT_TRUE (processor.getPresetsManager().isDirty());
}

TEST_F (SavuAudioProcessorEditorTest, HeaderMainViewAndFooterShareTheHeightInBands)
{
    auto editor = openEditor();
    ASSERT_NE (editor, nullptr);

    struct Case
    {
        int width, height;
        int header, main, footer;
    };

    // The header takes 15% of the height and the footer 8%, and the main view gets the rest. At a
    // height of 400 that is 60, 32 and 400 - 60 - 32 = 308. At 200 it is 30, 16 and 154, and at 0
    // every band is zero. Each width is 2.3 times its height, but only the height decides the
    // bands.
    for (const auto c : { Case { 920, 400, 60, 308, 32 }, Case { 460, 200, 30, 154, 16 },
                          Case { 230, 100, 15, 77, 8 }, Case { 230, 0, 0, 0, 0 } })
    {
        editor->setSize (c.width, c.height);
        const auto at = juce::String (c.width) + " x " + juce::String (c.height);

        EXPECT_EQ (editor->getHeader().getBounds(), juce::Rectangle<int> (0, 0, c.width, c.header)) << at;
        EXPECT_EQ (editor->getMainComponent().getBounds(), juce::Rectangle<int> (0, c.header, c.width, c.main)) << at;
        // The footer is pinned to the bottom edge, so at 400 high it starts at y = 400 - 32 = 368.
        EXPECT_EQ (editor->getFooter().getBounds(), juce::Rectangle<int> (0, c.height - c.footer, c.width, c.footer)) << at;
        // The about panel always covers the whole editor, so when shown it lies over every band.
        EXPECT_EQ (editor->getAboutPanel().getBounds(), editor->getLocalBounds()) << at;
    }

    // At 920 x 400 the main view has the size its own layout is made for.
    editor->setSize (920, 400);
    // This fixes one control's position at the main view's design size. A change to the band split
    // or to the view's own layout shows up here.
    EXPECT_EQ (editor->getMainComponent().getDrySlider().getBounds(), juce::Rectangle<int> (713, 15, 92, 278));
}

TEST_F (SavuAudioProcessorEditorTest, TheAboutPanelLiesOverEverythingAndStartsHidden)
{
    auto editor = openEditor();
    ASSERT_NE (editor, nullptr);

    const auto index = [&editor] (juce::Component& child) { return editor->getIndexOfChildComponent (&child); };
    // A higher child index is painted later and is hit-tested first. The order main, footer,
    // header, about panel therefore puts the about panel over everything.
    EXPECT_LT (index (editor->getMainComponent()), index (editor->getFooter()));
    EXPECT_LT (index (editor->getFooter()), index (editor->getHeader()));
    EXPECT_LT (index (editor->getHeader()), index (editor->getAboutPanel()));
    EXPECT_FALSE (editor->getAboutPanel().isVisible());
    EXPECT_TRUE (editor->getMainComponent().isVisible());

    // The base's corner resizer stays above it, so the window can still be resized.
    EXPECT_TRUE (editor->getResizer().isAlwaysOnTop());
    EXPECT_GT (index (editor->getResizer()), index (editor->getAboutPanel()));
}

TEST_F (SavuAudioProcessorEditorTest, EitherLogoShowsTheAboutPanelAndAnyClickOnItHidesIt)
{
    auto editor = openEditor();
    ASSERT_NE (editor, nullptr);
    savu::test::SyntheticMouseWindow mouse (*editor);
    auto& header = editor->getHeader();
    auto& about = editor->getAboutPanel();
    // Converts a possibly nested child's bounds from its parent's coordinates into the editor's,
    // so the synthetic click lands on that child however deep it sits.
    const auto centreOf = [&editor] (juce::Component& c) { return editor->getLocalArea (c.getParentComponent(), c.getBounds()).getCentre().toFloat(); };

    // Both the logo button and the icon button are checked. Each round starts with the panel
    // hidden again by the previous round's click.
    for (auto* logo : { &header.getLogoButton(), &header.getIconButton() })
    {
        mouse.click (centreOf (*logo));
        EXPECT_TRUE (about.isVisible());

        // While it shows, no control underneath can be reached.
        const auto lockedBefore = processor.getLockedParams();
        mouse.click (centreOf (editor->getMainComponent().getLockButton()));
        EXPECT_FALSE (about.isVisible());
        EXPECT_EQ (processor.getLockedParams(), lockedBefore);
    }
}

TEST_F (SavuAudioProcessorEditorTest, TheHeaderShowsTheProductLogoAndTheFooterTheProductFonts)
{
    auto editor = openEditor();
    ASSERT_NE (editor, nullptr);

    // The logo button's normal image must be a DrawablePath for its outline to be compared with
    // the product logo.
    const auto* image = dynamic_cast<juce::DrawablePath*> (editor->getHeader().getLogoButton().getNormalImage());
    ASSERT_NE (image, nullptr);
    EXPECT_EQ (image->getPath().getBounds(), ProductIcons::logo().getBounds());
    // Guards against both paths being empty, which would make the bounds comparison above pass
    // trivially.
    EXPECT_FALSE (ProductIcons::logo().isEmpty());

    auto& display = editor->getFooter().getTooltipDisplay();
    juce::Label pointedAt;
    // The ** marks split the tooltip into three runs, plain, emphasised and plain, which gives
    // exactly three attributes.
    pointedAt.setTooltip ("plain **emphasised** plain");
    display.showTooltipOf (&pointedAt, true);

    const auto& text = display.getDisplayedText();
    ASSERT_EQ (text.getNumAttributes(), 3);

    const auto& productLookAndFeel = editor->getProductLookAndFeel();
    // The first and third runs use the regular face, and the emphasised middle run uses the
    // semi-bold face.
    EXPECT_EQ (text.getAttribute (0).font.getTypefacePtr(), productLookAndFeel.regularFont.getTypefacePtr());
    EXPECT_EQ (text.getAttribute (1).font.getTypefacePtr(), productLookAndFeel.semiBoldFont.getTypefacePtr());
    EXPECT_EQ (text.getAttribute (2).font.getTypefacePtr(), productLookAndFeel.regularFont.getTypefacePtr());
}

TEST_F (SavuAudioProcessorEditorTest, EditorsShareOneProductLookAndFeelThatTheLastFreesAfterItsComponents)
{
    SavuAudioProcessor secondProcessor (makeEditorFactory());

    auto first = openEditor();
    auto second = openEditor (secondProcessor);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    auto& shared = first->getProductLookAndFeel();
    EXPECT_EQ (&second->getProductLookAndFeel(), &shared);
    // The shared look-and-feel is also installed as JUCE's default, so components without their
    // own look-and-feel draw with it too.
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &shared);
    EXPECT_EQ (&first->getMainComponent().getLookAndFeel(), &shared);

    LookAndFeelWitness witness (shared);
    // The witness watches the last remaining editor's main component. Its flag is set at the
    // moment that component is deleted.
    second->getMainComponent().addComponentListener (&witness);

    // With one editor still open, the shared look-and-feel and the default must both survive.
    first.reset();
    EXPECT_NE (witness.watched, nullptr);
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &shared);

    second.reset();
    // The look-and-feel still existed when the last editor's main component was deleted, but it is
    // gone once the editor itself is fully destroyed. The default then reverts to something other
    // than SavuLookAndFeel.
    EXPECT_EQ (witness.aliveWhenDeleted, std::optional<bool> (true));
    EXPECT_EQ (witness.watched, nullptr);
    EXPECT_EQ (dynamic_cast<SavuLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);

    // The next editor makes a new one.
    auto third = openEditor();
    ASSERT_NE (third, nullptr);
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &third->getProductLookAndFeel());
}

TEST_F (SavuAudioProcessorEditorTest, ClosingTheEditorClosesAnOpenMenuBeforeItsLookAndFeelGoes)
{
    // The popup menu opened below needs a real window, so this test cannot run headless.
    SKIP_WITHOUT_DISPLAY();

    auto editor = openEditor();
    ASSERT_NE (editor, nullptr);
    editor->setSize (920, 400);
    // Held through a unique_ptr so the mouse window can be destroyed before the editor, in the
    // order a host uses.
    auto mouse = std::make_unique<savu::test::SyntheticMouseWindow> (*editor);

    // A click without a drag on the interval knob's value opens its menu.
    auto& knob = editor->getMainComponent().getShift1Slider();
    // The value box's area comes from the slider's own layout and is converted into editor
    // coordinates, so the click hits the text rather than the knob.
    const auto valueBox = editor->getLocalArea (&knob.getSlider(), knob.getSlider().getLookAndFeel()
                                                                       .getSliderLayout (knob.getSlider()).textBoxBounds);
    mouse->click (valueBox.getCentre().toFloat());

    auto* modal = juce::ModalComponentManager::getInstance();
    // The menu is shown asynchronously, so the message loop runs until a modal component appears.
    ASSERT_TRUE (savu::test::pumpMessagesUntil ([modal] { return modal->getNumModalComponents() > 0; }));
    // A SafePointer turns null when the menu is deleted, which the wait further down relies on.
    juce::Component::SafePointer<juce::Component> menu (modal->getModalComponent (0));
    ASSERT_NE (menu, nullptr);
    ASSERT_TRUE (menu->isVisible());

    LookAndFeelWitness witness (editor->getProductLookAndFeel());
    menu->addComponentListener (&witness);

    // As a host closes the editor: out of its window, then deleted.
    mouse.reset();
    // Losing the mouse window alone must not close the menu. Only the editor's destruction should.
    ASSERT_TRUE (menu->isVisible());
    editor.reset();

    // The menu was hidden while the product look-and-feel still existed, and the look-and-feel is
    // gone after the editor's reset. So the menu closed before its look-and-feel was freed.
    EXPECT_EQ (witness.aliveWhenHidden, std::optional<bool> (true));
    EXPECT_EQ (witness.watched, nullptr);

    // The menu window goes once the message loop has run.
    savu::test::pumpMessagesUntil ([&menu] { return menu == nullptr; });
    EXPECT_EQ (modal->getNumModalComponents(), 0);

    // If the menu survived the wait, the witness is detached before it goes out of scope, so the
    // menu keeps no pointer to a destroyed listener.
    if (menu != nullptr)
        menu->removeComponentListener (&witness);
}

TEST_F (SavuAudioProcessorEditorTest, AHostPointingAtAControlOrAnyOfItsPartsFindsItsParameter)
{
    auto editor = openEditor();
    ASSERT_NE (editor, nullptr);
    editor->setSize (920, 400);
    auto& view = editor->getMainComponent();

    // The value box JUCE builds inside each slider.
    const auto textBoxOf = [] (MainComponent::SliderControl& control) -> juce::Component*
    {
        for (auto* child : control.getSlider().getChildren())
            if (dynamic_cast<juce::Label*> (child) != nullptr)
                return child;

        return nullptr;
    };

    struct Case
    {
        const char* what;
        juce::Component* component;
        const char* parameterID; // none: not a parameter's control
    };

    // A knob, its text box and its caption all resolve to the same parameter. The lock button and
    // the main view belong to no parameter.
    const Case cases[] = {
        { "feedback knob", &view.getFeedbackSlider().getSlider(), "feedback" },
        { "feedback text box", textBoxOf (view.getFeedbackSlider()), "feedback" },
        { "feedback caption", &view.getFeedbackSlider().getCaptionLabel(), "feedback" },
        { "Shift III text box", textBoxOf (view.getShift3Slider()), "freqShiftFreq" },
        { "Shift I text box", textBoxOf (view.getShift1Slider()), "pitchNote1" },
        { "size text box", textBoxOf (view.getSizeSlider()), "size" },
        { "dry fader", &view.getDrySlider().getSlider(), "dry" },
        { "dry switch", &view.getDryButton().getButton(), "dryEnabled" },
        { "freeze button", &view.getFreezeButton().getButton(), "freeze" },
        { "sync button", &view.getSyncButton().getButton(), "predelaySyncOption" },
        { "Shift II reverse button", &view.getShift2ReverseButton().getButton(), "pitchShift2Reverse" },
        { "lock button", &view.getLockButton(), nullptr },
        { "main view", &view, nullptr },
    };

    for (const auto& c : cases)
    {
        ASSERT_NE (c.component, nullptr) << c.what;
        // -1 is the index expected for a component that controls no parameter.
        auto expected = -1;

        if (c.parameterID != nullptr)
        {
            // The expected index is looked up by parameter ID. A missing ID fails the assertion
            // with the ID in the message rather than comparing against garbage.
            const auto* parameter = processor.apvts.getParameter (c.parameterID);
            ASSERT_NE (parameter, nullptr) << c.parameterID;
            expected = parameter->getParameterIndex();
        }

        EXPECT_EQ (editor->getControlParameterIndex (*c.component), expected) << c.what;
    }
}
