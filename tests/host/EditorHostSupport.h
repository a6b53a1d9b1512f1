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
        window of another process sees it. JUCE learns where an embedded
        window is on screen when the pointer enters it. */
    void sendPointerEntry (XWindow window, juce::Point<int> position) const;

    /** Sends a press and a release of the left button at a point of a window
        (in the window's own coordinates), after a move there, to the
        connection that made the window, as the server delivers a click. */
    void sendClick (XWindow window, juce::Point<int> position) const;

private:
    int countBelow (XWindow window, const juce::Array<XWindow>& clientBases) const;
    XWindow clientBaseOf (XWindow window) const;

    Display* display = nullptr;
};

} // namespace savu::test
