#pragma once

#include "tests/support/SanitizedBuild.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <thread>

typedef struct _XDisplay Display;

namespace savu::test
{

/** An X window id (Xlib's Window, which this header does not include). */
using XWindow = unsigned long;

/** The size the product's editor opens at when nothing is remembered:
    1050 x 900 brought to its aspect ratio of 2.3. */
constexpr int defaultEditorWidth = 1050;
constexpr int defaultEditorHeight = 457;

/** A part of the editor at its default size, given in fractions of its
    width and height, as its layout is proportional. */
inline juce::Rectangle<int> editorArea (float x, float y, float width, float height)
{
    const auto w = (float) defaultEditorWidth;
    const auto h = (float) defaultEditorHeight;
    return juce::Rectangle<float> (x * w, y * h, width * w, height * h).toNearestInt();
}

// Where the host tests point and look in the editor at its default size.
// The Feedback knob with its value text (about 190..285 x 122..218).
inline const auto feedbackKnobArea = editorArea (0.181f, 0.267f, 0.09f, 0.21f);
// The Mod and Width knobs with their value texts (about 383..465 and
// 487..569 x 288..372), and the middle of Mod's.
inline const auto modKnobArea = editorArea (0.363f, 0.628f, 0.08f, 0.186f);
inline const auto widthKnobArea = editorArea (0.463f, 0.628f, 0.08f, 0.186f);
inline const auto modKnobCentre = modKnobArea.getCentre();
// The footer's hint display, less the corner resizer (about 0..1000 x 423..455).
inline const auto footerHintArea = editorArea (0.0f, 0.925f, 0.95f, 0.07f);
// The wide presets button in the middle of the header (about 397..655 x 15..52).
inline const auto presetsButtonCentre = editorArea (0.5f, 0.074f, 0.0f, 0.0f).getPosition();
// Right below that button, where its menu opens (about 395..655 x 52..146
// with the items the menu has at least): the menu's frame and first item
// texts on the control panel's background, and the top of the first shift fader.
inline const auto presetsMenuArea = editorArea (0.37f, 0.13f, 0.26f, 0.19f);
// An empty part of the header, between the product's name and the presets.
inline const auto emptyHeaderPoint = editorArea (0.25f, 0.074f, 0.0f, 0.0f).getPosition();

/** How many pixels of the area differ between two captures by more than a
    step or two of blending in some channel; 0 when the captures differ in
    size or one is missing. */
int countDifferingPixels (const juce::Image& before, const juce::Image& after, juce::Rectangle<int> area);

/** True when the image shows the editor's header band in its shade at the
    top left: the plug-in has painted its editor. */
bool showsEditorHeader (const juce::Image& image);

/** Checks (as GoogleTest failures) that the image is the editor as the X
    server shows it: the header and footer bands in their shade, the control
    panel in the product's background. */
void expectProductEditorIn (const juce::Image& image);

/** Writes the plug-in's settings file (in this test process's private home)
    with update checks switched off, so that an editor opened here never asks
    the network. Returns the file. */
juce::File writeSettingsWithoutUpdateChecks();

/** A property of the settings tree in that file, as the plug-in last wrote it. */
juce::String readStoredSetting (const juce::File& settingsFile, const juce::String& key);

/** Pages of data the process holds (Linux: /proc/self/statm), for a coarse
    look at memory growth. */
juce::int64 getDataPages();

/** How many pages of data editors opened and closed after the first two may
    add to the process at most: a leaked editor holds a megabyte or so of
    images and components. A sanitizer keeps freed memory on purpose
    (AddressSanitizer's quarantine, 256 MB by default; ThreadSanitizer's
    per-thread history), so an instrumented build allows for that on top;
    there the leak check at the process's exit catches a leaked editor. */
constexpr juce::int64 maxDataPagesAddedByEditors = sanitizedBuild ? 65536 + 1024 : 1024;

/** Calls a block-processing function over and over on a thread of its own,
    as a host's audio thread does, until stopped or destroyed. */
class AudioThread
{
public:
    explicit AudioThread (std::function<void()> processOneBlock);
    ~AudioThread();

    void stop();

    /** How many blocks have been processed so far. */
    int getNumBlocks() const noexcept { return numBlocks.load(); }

private:
    std::function<void()> process;
    std::atomic<bool> running { true };
    std::atomic<int> numBlocks { 0 };
    std::thread thread;
};

/** A connection of the test's own to the X server, to see the windows that
    plug-ins make there, whoever's connection made them. */
class XServerView
{
public:
    XServerView();
    ~XServerView();

    bool isOpen() const noexcept { return display != nullptr; }
    Display* getDisplay() const noexcept { return display; }

    /** The windows at any depth below the root that were made by the same
        X connections as the given windows, after the server has handled
        everything sent to it so far. Other processes (tests running in
        parallel on the same server) have connections of their own, so their
        windows are not counted. */
    int countWindowsOfClientsOf (const juce::Array<XWindow>& windowsOfClients) const;

    /** The direct children of a window. */
    juce::Array<XWindow> childrenOf (XWindow window) const;

    /** The size of a window, and whether it is mapped with all its ancestors. */
    struct Geometry
    {
        int width = 0, height = 0;
        bool viewable = false;
    };

    Geometry geometryOf (XWindow window) const;

    /** What the server shows of a window (a viewable one on a 24-bit
        screen); an invalid image when it cannot be read. */
    juce::Image capture (XWindow window) const;

    /** The deepest window below `top` (itself included) that has this size
        and is viewable, or 0: an embedded plug-in's own window rather than
        the host's around it. */
    XWindow findInnermostViewableWindow (XWindow top, int width, int height) const;

    /** Sends what the server sends a window when the pointer enters it and
        stops at a point (in the window's own coordinates), to the connection
        that made the window. The display's one pointer does not move, so no
        window of another process sees it. */
    void sendPointerEntry (XWindow window, juce::Point<int> position) const;

    /** Sends what the server sends when the pointer leaves one window for a
        point of another (in that one's own coordinates): a leave to the
        connection that made the first, then an entry and a move there to the
        connection that made the second. */
    void sendPointerCrossing (XWindow from, XWindow to, juce::Point<int> position) const;

    /** Sends a press and a release of the left button at a point of a window
        (in the window's own coordinates), after a move there, to the
        connection that made the window, as the server delivers a click. */
    void sendClick (XWindow window, juce::Point<int> position) const;

    /** The two halves of a click: a press of the left button at a point of a
        window (in the window's own coordinates), after a move there, and its
        release, each to the connection that made the window. */
    void sendPress (XWindow window, juce::Point<int> position) const;
    void sendRelease (XWindow window, juce::Point<int> position) const;

    /** Sends the turns of the wheel at a point of a window (in the window's
        own coordinates) to the connection that made it: a press and a
        release of button 4 per notch away from the user (positive), of
        button 5 per notch towards the user. */
    void sendWheel (XWindow window, juce::Point<int> position, int notches) const;

private:
    int countBelow (XWindow window, const juce::Array<XWindow>& clientBases) const;
    XWindow clientBaseOf (XWindow window) const;

    Display* display = nullptr;
};

} // namespace savu::test
