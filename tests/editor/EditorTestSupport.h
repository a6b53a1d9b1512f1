#pragma once

#include "tests/editor/DrawingRecorder.h"

#include "editor/SavuLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <memory>

namespace savu::test
{

/** Savu's background, accent and track colours, as the drawing tests expect them. */
inline const juce::Colour background { 0xff3a3a3a };
inline const juce::Colour accent { 0xffc4e3ed };
inline const juce::Colour track { 0xff585858 };

inline juce::Rectangle<float> area (float x, float y, float w, float h) { return { x, y, w, h }; }

/** An image of the given size, cleared to a colour, drawn into through a
    DrawingRecorder. */
struct Recording
{
    Recording (int width, int height, juce::Colour fill = background)
        : image (juce::Image::ARGB, width, height, true)
    {
        image.clear (image.getBounds(), fill);
    }

    juce::Image image;
    DrawingRecorder recorder { image };
    juce::Graphics g { recorder };
};

/** Blending rounds each channel either way; one step apart is the same colour. */
inline ::testing::AssertionResult coloursMatch (juce::Colour actual, juce::Colour expected, int tolerance = 1)
{
    const auto near = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };

    if (near (actual.getAlpha(), expected.getAlpha()) && near (actual.getRed(), expected.getRed())
        && near (actual.getGreen(), expected.getGreen()) && near (actual.getBlue(), expected.getBlue()))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << actual.toDisplayString (true) << " is not " << expected.toDisplayString (true);
}

inline ::testing::AssertionResult rectanglesMatch (juce::Rectangle<float> actual, juce::Rectangle<float> expected,
                                                   float tolerance = 0.01f)
{
    const auto near = [tolerance] (float a, float b) { return std::abs (a - b) <= tolerance; };

    if (near (actual.getX(), expected.getX()) && near (actual.getY(), expected.getY())
        && near (actual.getWidth(), expected.getWidth()) && near (actual.getHeight(), expected.getHeight()))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << actual.toString() << " is not " << expected.toString();
}

/** The same elements with coordinates that differ by no more than float rounding. */
inline ::testing::AssertionResult pathsMatch (const juce::Path& actual, const juce::Path& expected, float tolerance = 1.0e-4f)
{
    juce::Path::Iterator a (actual), b (expected);
    int index = 0;

    for (;; ++index)
    {
        const auto moreA = a.next(), moreB = b.next();

        if (moreA != moreB)
            return ::testing::AssertionFailure() << "the paths have different lengths, from element " << index;

        if (! moreA)
            return ::testing::AssertionSuccess();

        const auto near = [tolerance] (float p, float q) { return std::abs (p - q) <= tolerance; };

        if (a.elementType != b.elementType || ! near (a.x1, b.x1) || ! near (a.y1, b.y1) || ! near (a.x2, b.x2)
            || ! near (a.y2, b.y2) || ! near (a.x3, b.x3) || ! near (a.y3, b.y3))
            return ::testing::AssertionFailure() << "element " << index << " differs: (" << a.x1 << ", " << a.y1
                                                 << ") against (" << b.x1 << ", " << b.y1 << ")";
    }
}

/** A window on the test display, driven by synthetic events from the main
    mouse source, delivered through its peer as JUCE delivers real ones. */
class MouseWindow
{
public:
    static bool isAvailable() { return ! juce::Desktop::getInstance().getDisplays().displays.isEmpty(); }

    /** Puts the component on the desktop at the given screen position (far
        from the screen's centre, where Xvfb keeps the real pointer). */
    explicit MouseWindow (juce::Component& windowToUse, juce::Point<int> screenPosition = { 20, 20 })
        : window (windowToUse)
    {
        window.setTopLeftPosition (screenPosition);
        window.addToDesktop (0);
        window.setVisible (true);
        peer = window.getPeer();
    }

    ~MouseWindow()
    {
        if (peer != nullptr)
        {
            send ({ -5.0f, -5.0f }, {});
            window.removeFromDesktop();
        }

        juce::ModifierKeys::currentModifiers = {};
    }

    juce::ComponentPeer* getPeer() const noexcept { return peer; }

    /** Moves the pointer to a position in the window, with these modifiers
        (buttons held make it a drag). */
    void send (juce::Point<float> positionInWindow, juce::ModifierKeys mods, int millisecondsLater = 10)
    {
        // As the native event handling does before it reaches the peer.
        juce::ModifierKeys::currentModifiers = mods;
        time += millisecondsLater;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, positionInWindow, mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
    }

    void moveTo (juce::Point<float> position) { send (position, {}); }

    void press (juce::Point<float> position, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        send (position, mods);
    }

    void release (juce::Point<float> position) { send (position, {}); }

    void click (juce::Point<float> position, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        press (position, mods);
        release (position);
    }

    /** A press, a move by delta in steps, and a release there. */
    void drag (juce::Point<float> from, juce::Point<float> delta, int steps = 6)
    {
        press (from);

        for (int step = 1; step <= steps; ++step)
            send (from + delta * ((float) step / (float) steps), juce::ModifierKeys::leftButtonModifier);

        release (from + delta);
    }

private:
    juce::Component& window;
    juce::ComponentPeer* peer = nullptr;
    juce::int64 time = juce::Time::currentTimeMillis();
};

/** A window under Savu's look-and-feel on the test display, driven through
    its peer; skipped without a display. A fixture fills the window in
    placeComponents, and the window then opens with the pointer resting where
    that returns. */
class LookAndFeelWindowTest : public ::testing::Test
{
protected:
    /** Sizes the window and adds the components; returns where the pointer rests. */
    virtual juce::Point<float> placeComponents() = 0;

    void SetUp() override
    {
        if (! MouseWindow::isAvailable())
            GTEST_SKIP() << "no X display";

        window.setLookAndFeel (&lookAndFeel);
        const auto pointer = placeComponents();
        mouse = std::make_unique<MouseWindow> (window);
        ASSERT_NE (mouse->getPeer(), nullptr);
        mouse->moveTo (pointer);
    }

    void TearDown() override
    {
        mouse.reset();
        window.setLookAndFeel (nullptr);
    }

    SavuLookAndFeel lookAndFeel;
    juce::Component window;
    std::unique_ptr<MouseWindow> mouse;
};

} // namespace savu::test
