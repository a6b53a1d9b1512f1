#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ov::pluginCore
{

/** A share of one process-wide look-and-feel that is JUCE's default while
    anybody holds it, with the semantics of juce::SharedResourcePointer: the
    first holder creates the look-and-feel and makes it the default; the last
    holder to let go takes it back as the default (when it still is) and
    deletes it. The count is guarded by a spin lock, as editors of several
    plug-in instances of one process share it.

    Construct and destroy holders on the message thread: JUCE's default
    look-and-feel belongs to it.
*/
template <typename LookAndFeelType>
class SharedDefaultLookAndFeel
{
public:
    SharedDefaultLookAndFeel() : lookAndFeel (acquire()) {}
    ~SharedDefaultLookAndFeel() { release(); }

    LookAndFeelType& get() const noexcept { return lookAndFeel; }
    LookAndFeelType& operator*() const noexcept { return lookAndFeel; }
    LookAndFeelType* operator->() const noexcept { return &lookAndFeel; }

    /** How many holders share the look-and-feel now. */
    static int getNumberOfHolders() noexcept
    {
        auto& s = shared();
        const juce::SpinLock::ScopedLockType lock (s.lock);
        return s.holders;
    }

private:
    struct Shared
    {
        juce::SpinLock lock;
        std::unique_ptr<LookAndFeelType> instance;
        int holders = 0;
    };

    static Shared& shared() noexcept
    {
        static Shared s;
        return s;
    }

    static LookAndFeelType& acquire()
    {
        auto& s = shared();
        const juce::SpinLock::ScopedLockType lock (s.lock);

        if (s.holders++ == 0)
        {
            s.instance = std::make_unique<LookAndFeelType>();
            juce::LookAndFeel::setDefaultLookAndFeel (s.instance.get());
        }

        return *s.instance;
    }

    static void release()
    {
        auto& s = shared();
        const juce::SpinLock::ScopedLockType lock (s.lock);

        if (--s.holders > 0)
            return;

        // Another holder's look-and-feel made default later stays in place.
        if (&juce::LookAndFeel::getDefaultLookAndFeel() == s.instance.get())
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

        s.instance.reset();
    }

    LookAndFeelType& lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE (SharedDefaultLookAndFeel)
};

} // namespace ov::pluginCore
