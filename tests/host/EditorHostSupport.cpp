#include "tests/host/EditorHostSupport.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

namespace savu::test
{
namespace
{
// The editor's header and footer bands, and its control panel.
const juce::Colour headerShade (0xff373737);
const juce::Colour backgroundShade (0xff3a3a3a);

int ignoreXErrors (Display*, XErrorEvent*)
{
    return 0;
}

/** Windows of other connections may go while they are being looked at: the
    errors that causes are expected here, and must not end the process. */
struct ScopedIgnoredXErrors
{
    explicit ScopedIgnoredXErrors (Display* displayToSync) : display (displayToSync)
    {
        XSync (display, False);
        previous = XSetErrorHandler (ignoreXErrors);
    }

    ~ScopedIgnoredXErrors()
    {
        XSync (display, False);
        XSetErrorHandler (previous);
    }

    Display* display;
    XErrorHandler previous = nullptr;
};

juce::File settingsFile()
{
    // Where the plug-in keeps its per-user settings (XDG_CONFIG_HOME, which
    // the test main points into a temporary home).
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Olvane/Savu/Savu.settings");
}
} // namespace

int countDifferingPixels (const juce::Image& before, const juce::Image& after, juce::Rectangle<int> area)
{
    if (! before.isValid() || ! after.isValid() || before.getBounds() != after.getBounds())
        return 0;

    const auto differs = [] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b) > 8; };
    auto count = 0;

    for (auto y = area.getY(); y < area.getBottom(); ++y)
    {
        for (auto x = area.getX(); x < area.getRight(); ++x)
        {
            const auto a = before.getPixelAt (x, y);
            const auto b = after.getPixelAt (x, y);

            if (differs (a.getRed(), b.getRed()) || differs (a.getGreen(), b.getGreen()) || differs (a.getBlue(), b.getBlue()))
                ++count;
        }
    }

    return count;
}

bool showsEditorHeader (const juce::Image& image)
{
    return image.isValid() && image.getPixelAt (4, 4) == headerShade;
}

void expectProductEditorIn (const juce::Image& image)
{
    ASSERT_TRUE (image.isValid());
    const auto h = image.getHeight();

    EXPECT_EQ (image.getPixelAt (4, 4), headerShade);
    EXPECT_EQ (image.getPixelAt (4, h / 2), backgroundShade);
    EXPECT_EQ (image.getPixelAt (4, h - 4), headerShade);
}

juce::File writeSettingsWithoutUpdateChecks()
{
    // juce::PropertiesFile's XML form: the settings tree is the XML text of
    // the value named "settings".
    juce::XmlElement settings ("settings");
    settings.setAttribute ("checkForUpdates", "0");

    juce::XmlElement properties ("PROPERTIES");
    auto* value = properties.createNewChildElement ("VALUE");
    value->setAttribute ("name", "settings");
    value->setAttribute ("val", settings.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));

    const auto file = settingsFile();
    file.getParentDirectory().createDirectory();
    properties.writeTo (file);
    return file;
}

juce::String readStoredSetting (const juce::File& file, const juce::String& key)
{
    if (const auto properties = juce::parseXML (file))
    {
        if (const auto* value = properties->getChildByAttribute ("name", "settings"))
        {
            // An XML value is stored either as text or as a child element.
            if (const auto* settings = value->getChildByName ("settings"))
                return settings->getStringAttribute (key);

            if (const auto settings = juce::parseXML (value->getStringAttribute ("val")))
                return settings->getStringAttribute (key);
        }
    }

    return {};
}

juce::int64 getDataPages()
{
    const auto fields = juce::StringArray::fromTokens (juce::File ("/proc/self/statm").loadFileAsString(), false);
    return fields.size() > 5 ? fields[5].getLargeIntValue() : 0;
}

AudioThread::AudioThread (std::function<void()> processOneBlock)
    : process (std::move (processOneBlock)),
      thread ([this]
              {
                  while (running.load())
                  {
                      process();
                      ++numBlocks;
                      // About real time for 512 samples at 48 kHz, with time left over.
                      std::this_thread::sleep_for (std::chrono::milliseconds (2));
                  }
              })
{
}

AudioThread::~AudioThread()
{
    stop();
}

void AudioThread::stop()
{
    running = false;

    if (thread.joinable())
        thread.join();
}

XServerView::XServerView() : display (XOpenDisplay (nullptr))
{
}

XServerView::~XServerView()
{
    if (display != nullptr)
        XCloseDisplay (display);
}

int XServerView::countWindowsOfClientsOf (const juce::Array<XWindow>& windowsOfClients) const
{
    if (display == nullptr)
        return 0;

    juce::Array<XWindow> clientBases;

    for (auto window : windowsOfClients)
        clientBases.addIfNotAlreadyThere (clientBaseOf (window));

    const ScopedIgnoredXErrors ignored (display);
    return countBelow (DefaultRootWindow (display), clientBases);
}

XWindow XServerView::clientBaseOf (XWindow window) const
{
    // The server hands each connection a range of resource ids: the bits
    // outside the resource mask name the connection. The mask is the same
    // for every connection to a server; Xlib keeps it as the field that its
    // public header calls private4 (resource_mask in Xlibint.h).
    return window & ~(XWindow) reinterpret_cast<_XPrivDisplay> (display)->private4;
}

int XServerView::countBelow (XWindow window, const juce::Array<XWindow>& clientBases) const
{
    auto count = 0;

    for (auto child : childrenOf (window))
        count += (clientBases.contains (clientBaseOf (child)) ? 1 : 0) + countBelow (child, clientBases);

    return count;
}

juce::Array<XWindow> XServerView::childrenOf (XWindow window) const
{
    juce::Array<XWindow> result;
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int numChildren = 0;

    if (display == nullptr)
        return result;

    const ScopedIgnoredXErrors ignored (display);

    if (XQueryTree (display, window, &root, &parent, &children, &numChildren) != 0)
    {
        for (unsigned int i = 0; i < numChildren; ++i)
            result.add (children[i]);

        if (children != nullptr)
            XFree (children);
    }

    return result;
}

XServerView::Geometry XServerView::geometryOf (XWindow window) const
{
    XWindowAttributes attributes {};

    if (display == nullptr)
        return {};

    const ScopedIgnoredXErrors ignored (display);

    if (XGetWindowAttributes (display, window, &attributes) == 0)
        return {};

    return { attributes.width, attributes.height, attributes.map_state == IsViewable };
}

} // namespace savu::test

namespace savu::test
{

juce::Image XServerView::capture (XWindow window) const
{
    const auto geometry = geometryOf (window);

    if (display == nullptr || ! geometry.viewable || geometry.width <= 0 || geometry.height <= 0)
        return {};

    const ScopedIgnoredXErrors ignored (display);
    auto* image = XGetImage (display, window, 0, 0, (unsigned int) geometry.width, (unsigned int) geometry.height,
                             AllPlanes, ZPixmap);

    if (image == nullptr)
        return {};

    juce::Image result (juce::Image::RGB, geometry.width, geometry.height, false);

    for (int y = 0; y < geometry.height; ++y)
        for (int x = 0; x < geometry.width; ++x)
            result.setPixelAt (x, y, juce::Colour ((juce::uint32) XGetPixel (image, x, y) | 0xff000000u));

    XDestroyImage (image);
    return result;
}

XWindow XServerView::findInnermostViewableWindow (XWindow top, int width, int height) const
{
    for (auto child : childrenOf (top))
        if (const auto found = findInnermostViewableWindow (child, width, height))
            return found;

    const auto geometry = geometryOf (top);
    return geometry.viewable && geometry.width == width && geometry.height == height ? top : 0;
}

namespace
{
/** Fills what the pointer events have in common, for a point of a window. */
template <typename PointerEvent>
void aimAt (PointerEvent& event, int type, Display* display, ::Window window, juce::Point<int> position)
{
    const auto root = DefaultRootWindow (display);
    ::Window child = 0;

    event.type = type;
    event.display = display;
    event.window = window;
    event.root = root;
    event.time = CurrentTime;
    event.x = position.x;
    event.y = position.y;
    event.same_screen = True;
    XTranslateCoordinates (display, window, root, position.x, position.y, &event.x_root, &event.y_root, &child);
}

void sendToMaker (Display* display, ::Window window, XEvent& event)
{
    // An empty event mask sends it to the connection that made the window alone.
    XSendEvent (display, window, False, NoEventMask, &event);
}

/** The pointer moved to a point of the window. */
void sendMotion (Display* display, ::Window window, juce::Point<int> position)
{
    XEvent motion {};
    aimAt (motion.xmotion, MotionNotify, display, window, position);
    sendToMaker (display, window, motion);
}

/** A press or a release of the left button at a point of the window. */
void sendLeftButton (Display* display, ::Window window, int type, juce::Point<int> position)
{
    XEvent event {};
    aimAt (event.xbutton, type, display, window, position);
    event.xbutton.button = Button1;
    // The state of the buttons before the event: the release comes while
    // the button is still held.
    event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
    sendToMaker (display, window, event);
}
} // namespace

void XServerView::sendPointerEntry (XWindow window, juce::Point<int> position) const
{
    if (display == nullptr)
        return;

    const ScopedIgnoredXErrors ignored (display);

    XEvent entry {};
    aimAt (entry.xcrossing, EnterNotify, display, window, position);
    entry.xcrossing.mode = NotifyNormal;
    entry.xcrossing.detail = NotifyNonlinear;
    sendToMaker (display, window, entry);

    sendMotion (display, window, position);
}

void XServerView::sendPointerCrossing (XWindow from, XWindow to, juce::Point<int> position) const
{
    if (display == nullptr)
        return;

    {
        const ScopedIgnoredXErrors ignored (display);

        // Where the point lies in the window that the pointer leaves: outside it.
        int x = 0, y = 0;
        ::Window child = 0;
        XTranslateCoordinates (display, to, from, position.x, position.y, &x, &y, &child);

        XEvent leave {};
        aimAt (leave.xcrossing, LeaveNotify, display, from, { x, y });
        leave.xcrossing.mode = NotifyNormal;
        leave.xcrossing.detail = NotifyNonlinear;
        sendToMaker (display, from, leave);
    }

    sendPointerEntry (to, position);
}

void XServerView::sendClick (XWindow window, juce::Point<int> position) const
{
    if (display == nullptr)
        return;

    const ScopedIgnoredXErrors ignored (display);

    // JUCE hands a press to the component that the pointer's last event
    // found, so the pointer comes to the point first.
    sendMotion (display, window, position);

    for (const auto type : { ButtonPress, ButtonRelease })
        sendLeftButton (display, window, type, position);
}

void XServerView::sendPress (XWindow window, juce::Point<int> position) const
{
    if (display == nullptr)
        return;

    const ScopedIgnoredXErrors ignored (display);
    sendMotion (display, window, position);
    sendLeftButton (display, window, ButtonPress, position);
}

void XServerView::sendRelease (XWindow window, juce::Point<int> position) const
{
    if (display == nullptr)
        return;

    const ScopedIgnoredXErrors ignored (display);
    sendLeftButton (display, window, ButtonRelease, position);
}

void XServerView::sendWheel (XWindow window, juce::Point<int> position, int notches) const
{
    if (display == nullptr)
        return;

    const ScopedIgnoredXErrors ignored (display);
    const auto button = notches > 0 ? Button4 : Button5;

    for (int notch = 0; notch < std::abs (notches); ++notch)
    {
        for (const auto type : { ButtonPress, ButtonRelease })
        {
            XEvent event {};
            aimAt (event.xbutton, type, display, window, position);
            event.xbutton.button = (unsigned int) button;
            event.xbutton.state = type == ButtonRelease ? (notches > 0 ? Button4Mask : Button5Mask) : 0;
            sendToMaker (display, window, event);
        }
    }
}

} // namespace savu::test
