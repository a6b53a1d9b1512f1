/*
 * Tests the presets manager owned by a test processor: writing the processor's state to a preset
 * file, loading it back, tracking the dirty flag and telling listeners. The fixture supplies the
 * processor, its folders, a recording listener already added to the manager, and helpers such as
 * runOneBlock, chunkOf and restore. Tests check processor values and the listener's event strings,
 * such as "dirty:1" and "loaded:A.tpreset". Later tests make changes on other threads and pump
 * messages, to check that listeners are only called on the message thread and that marking dirty
 * from another thread neither allocates nor locks.
 */
#include "tests/support/MessagePump.h"
#include "tests/pluginCore/support/ProcessorFixture.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/LockCounter.h"

#include <gtest/gtest.h>

#include <thread>

using savu::test::HostGestureCounter;
using savu::test::ProcessorFixture;
using savu::test::TestProcessor;

namespace
{
// Adds two helpers to the shared fixture: one writes preset files from a separate processor, the
// other builds a target that no save can succeed on.
class PresetsManagerTest : public ProcessorFixture
{
protected:
    /** Writes a preset holding gain and mix (all other values at their defaults). */
    juce::File writePreset (const juce::String& name, float gain, float mix)
    {
        // A second processor on the same folders writes the file, so the processor under test
        // keeps its values, its current preset and its dirty flag.
        TestProcessor author (folders);
        author.setValue ("gain", gain);
        author.setValue ("mix", mix);
        const auto file = folders.userFolder.getChildFile (name);
        // EXPECT rather than ASSERT, since gtest's ASSERT macros can only be used in functions
        // returning void.
        EXPECT_TRUE (author.getPresetsManager().savePreset (file, false));
        return file;
    }

    /** A path no file can be written to, even as root: its parent is a regular file. */
    juce::File unwritablePath()
    {
        // The blocker is a regular file, so its child can never be created, whatever the
        // permissions.
        const auto blocker = dataFolders.getRoot().getChildFile ("not-a-folder");
        blocker.replaceWithText ("x");
        return blocker.getChildFile ("Nope.tpreset");
    }
};
} // namespace

// Pins the exact bytes: the XML declaration, CRLF endings, two-space indent, the version
// attribute, PARAMS listed alphabetically by id (not in index order), then the Data tree. The
// editor size, lock list and settingsTree set below must not appear in the file.
TEST_F (PresetsManagerTest, SavedPresetIsTheDocumentWithoutEditorStateInJucesDefaultTextFormat)
{
    processor.setValue ("gain", -24.0f);
    processor.setValue ("mix", 25.0f);
    // Editor size, locked parameters and settings are set only so the test can show they are left
    // out of the file.
    processor.setSavedEditorSize (640, 480);
    processor.setLockedParams ({ "gain" });
    processor.settingsTree.setProperty ("zoom", 2, nullptr);
    processor.dataTree.setProperty ("firstProperty", "a fairly long value", nullptr);
    processor.dataTree.setProperty ("secondProperty", "another long value", nullptr);

    const auto file = folders.userFolder.getChildFile ("Saved.tpreset");
    ASSERT_TRUE (manager().savePreset (file, false));

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const auto expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                          "<TestPlugin version=\"" + processor.getVersionString (false) + "\">\r\n"
                          "  <PARAMS>\r\n"
                          "    <PARAM id=\"enabled\" value=\"1.0\"/>\r\n"
                          "    <PARAM id=\"gain\" value=\"-24.0\"/>\r\n"
                          "    <PARAM id=\"mix\" value=\"25.0\"/>\r\n"
                          "    <PARAM id=\"mode\" value=\"1.0\"/>\r\n"
                          "  </PARAMS>\r\n"
                          // Attributes past column 60 go onto a line of their own.
                          "  <Data firstProperty=\"a fairly long value\" secondProperty=\"another long value\"/>\r\n"
                          "</TestPlugin>\r\n";

    // Comparing the whole string also catches anything written after the closing tag.
    EXPECT_EQ (bytes.toString(), expected);
}

// Each attribute such as property0="value_number_0" is 26 characters plus its leading space,
// giving 27.
TEST_F (PresetsManagerTest, LongAttributeListsWrapAtSixtyColumns)
{
    for (int i = 0; i < 6; ++i)
        processor.dataTree.setProperty ("property" + juce::String (i), "value_number_" + juce::String (i), nullptr);

    const auto file = folders.userFolder.getChildFile ("Wrapped.tpreset");
    ASSERT_TRUE (manager().savePreset (file, false));

    // JUCE starts a new line once an element's attributes on the current line
    // have passed 60 characters; each attribute here takes 27.
    const auto text = file.loadFileAsString();
    // Traced: after two attributes the line holds 54 characters, not past 60, so a third follows;
    // after three it holds 81, so the fourth starts a new line indented 8 spaces, the width of "
    // <Data ". That gives three per line.
    EXPECT_TRUE (text.contains (
        "\r\n  <Data property0=\"value_number_0\" property1=\"value_number_1\" property2=\"value_number_2\"\r\n"
        "        property3=\"value_number_3\" property4=\"value_number_4\" property5=\"value_number_5\"/>\r\n"))
        << text;
}

// writePreset sets only gain and mix, so loading must also return mode to its default of 1.0,
// undoing the change made on the next line.
TEST_F (PresetsManagerTest, LoadingAppliesThePresetClearsDirtyAndTellsListeners)
{
    const auto file = writePreset ("A.tpreset", -24.0f, 25.0f);
    // Changing mode makes the state dirty, so the load has a dirty:0 to report, and it must come
    // before loaded.
    processor.setValue ("mode", 3.0f);
    presetsListener.events.clear();

    ASSERT_TRUE (manager().loadPreset (file));

    EXPECT_EQ (processor.value ("gain"), -24.0f);
    EXPECT_EQ (processor.value ("mix"), 25.0f);
    EXPECT_EQ (processor.value ("mode"), 1.0f);
    EXPECT_EQ (manager().getCurrentPresetFile(), file);
    EXPECT_FALSE (manager().isDirty());
    EXPECT_EQ (presetsListener.events, juce::StringArray ("dirty:0", "loaded:A.tpreset"));
}

// Saving leaves the state clean, so loading the same state has no dirty change to report; only the
// load event is sent.
TEST_F (PresetsManagerTest, LoadingWhatIsAlreadyThereOnlyReportsTheLoad)
{
    const auto file = folders.userFolder.getChildFile ("Same.tpreset");
    ASSERT_TRUE (manager().savePreset (file, false));
    presetsListener.events.clear();

    ASSERT_TRUE (manager().loadPreset (file));
    EXPECT_EQ (presetsListener.events, juce::StringArray ("loaded:Same.tpreset"));
}

// Editor width, height and a lock list are written into the file's root element, so the test can
// show that loading ignores them.
TEST_F (PresetsManagerTest, LoadingNeverChangesTheEditorSizeOrTheLockList)
{
    const auto file = writePreset ("A.tpreset", -24.0f, 25.0f);
    juce::XmlElement withEditorState (*juce::parseXML (file));
    withEditorState.setAttribute ("pluginEditorWidth", 300);
    withEditorState.setAttribute ("pluginEditorHeight", 200);
    withEditorState.setAttribute ("lockedParams", "gain;mix");
    ASSERT_TRUE (withEditorState.writeTo (file));

    processor.setSavedEditorSize (640, 480);
    ASSERT_TRUE (manager().loadPreset (file));
    EXPECT_EQ (processor.getSavedEditorWidth(), 640);
    EXPECT_EQ (processor.getSavedEditorHeight(), 480);
    EXPECT_TRUE (processor.getLockedParams().isEmpty());
}

// gain and mode are locked and keep their current values, while mix is taken from the preset. The
// unknown id "foo" in the lock list must not make the load fail.
TEST_F (PresetsManagerTest, LoadingKeepsLockedValuesWithOneHostGestureEach)
{
    const auto file = writePreset ("A.tpreset", -6.0f, 25.0f);
    processor.setValue ("gain", -20.0f);
    processor.setValue ("mode", 4.0f);
    processor.setLockedParams ({ "gain", "mode", "foo" });

    HostGestureCounter host;
    processor.addListener (&host);
    ASSERT_TRUE (manager().loadPreset (file));
    processor.removeListener (&host);

    // Checked within a tolerance, not for equality like the other values.
    EXPECT_NEAR (processor.value ("gain"), -20.0f, 1.0e-4f);
    EXPECT_EQ (processor.value ("mode"), 4.0f);
    EXPECT_EQ (processor.value ("mix"), 25.0f);

    // Parameter indices: gain 0, mix 1, mode 2, enabled 3.
    EXPECT_EQ (host.begins, (std::map<int, int> { { 0, 1 }, { 2, 1 } }));
    EXPECT_EQ (host.ends, (std::map<int, int> { { 0, 1 }, { 2, 1 } }));
}

// A real preset is loaded first and mix is then changed, so the state is dirty with "own" as the
// current file. Each bad file below must fail and leave all of that as it was.
TEST_F (PresetsManagerTest, FilesThatAreNotOurPresetsChangeNothing)
{
    const auto own = writePreset ("Own.tpreset", -24.0f, 25.0f);
    ASSERT_TRUE (manager().loadPreset (own));
    processor.setValue ("mix", 75.0f);
    presetsListener.events.clear();

    // The file lies outside the preset folders. Its text would set mix to 0 if a loader read it
    // through the entity or DOCTYPE cases below.
    const auto secret = dataFolders.getRoot().getChildFile ("secret.txt");
    secret.replaceWithText ("<PARAM id=\"mix\" value=\"0.0\"/>");

    const auto folder = folders.userFolder.getChildFile ("Folder.tpreset");
    folder.createDirectory();

    auto write = [this] (const juce::String& name, const juce::String& text)
    {
        const auto file = folders.userFolder.getChildFile (name);
        file.replaceWithText (text);
        return file;
    };

    // 5000 opening tags with no closing tags, nested inside the TestPlugin root.
    juce::String deep;
    for (int i = 0; i < 5000; ++i)
        deep << "<a>";

    // Cases in order: missing file, empty File, directory with the preset extension, empty text,
    // non-XML bytes, a cut-off preset, a foreign root tag, very deep nesting, a processing
    // instruction inside PARAMS, an internal entity naming an outside file, and an external
    // DOCTYPE.
    const juce::File cases[] = {
        folders.userFolder.getChildFile ("Missing.tpreset"),
        juce::File(),
        folder,
        write ("Empty.tpreset", ""),
        write ("Garbage.tpreset", "\x01\x02 not xml at all"),
        write ("Truncated.tpreset", own.loadFileAsString().dropLastCharacters (40)),
        write ("Foreign.tpreset", own.loadFileAsString().replace ("TestPlugin", "OtherPlugin")),
        write ("Deep.tpreset", "<TestPlugin>" + deep),
        write ("Instruction.tpreset", "<TestPlugin><PARAMS><?x?>text</PARAMS></TestPlugin>"),
        write ("Entity.tpreset", "<?xml version=\"1.0\"?><!DOCTYPE TestPlugin [<!ENTITY s SYSTEM \""
                                  + secret.getFullPathName() + "\">]><TestPlugin><PARAMS>&s;</PARAMS></TestPlugin>"),
        write ("External.tpreset", "<?xml version=\"1.0\"?><!DOCTYPE TestPlugin SYSTEM \"" + secret.getFullPathName()
                                    + "\"><TestPlugin><PARAMS><PARAM id=\"mix\" value=\"0.0\"/></PARAMS></TestPlugin>"),
    };

    for (const auto& file : cases)
    {
        SCOPED_TRACE (file.getFullPathName());
        EXPECT_FALSE (manager().loadPreset (file));
        EXPECT_EQ (processor.value ("mix"), 75.0f);
        EXPECT_EQ (manager().getCurrentPresetFile(), own);
        EXPECT_TRUE (manager().isDirty());
        EXPECT_TRUE (presetsListener.events.isEmpty()) << presetsListener.events.joinIntoString (",");
        // A successful load leads to a processor reset on the next block. The count must stay at
        // 1, from the first load, after every failed one.
        runOneBlock();
        EXPECT_EQ (processor.resetCount, 1) << "only the first, real load resets";
    }
}

// Five calls but only three changes of value, so three events are expected.
TEST_F (PresetsManagerTest, SetDirtyTellsListenersOnlyOfChanges)
{
    manager().setDirty (true);
    manager().setDirty (true);
    manager().setDirty (false);
    manager().setDirty (false);
    manager().setDirty (true);
    EXPECT_EQ (presetsListener.events, juce::StringArray ("dirty:1", "dirty:0", "dirty:1"));
}

// Adding a twice has no effect. After that, dirtyStateChanged reaches b before a, the most
// recently added first.
TEST_F (PresetsManagerTest, ListenersAreAddedOnceAndCalledLastAddedFirst)
{
    juce::StringArray order;

    // Overrides only dirtyStateChanged. The fixture's own listener still records its events
    // separately and does not appear in order.
    struct Named : savu::test::RecordingPresetsListener
    {
        Named (juce::StringArray& o, const char* n) : order (o), name (n) {}
        void dirtyStateChanged (ov::pluginCore::PresetsManager&, bool) override { order.add (name); }
        juce::StringArray& order;
        const char* name;
    };

    Named a (order, "a"), b (order, "b");
    manager().addListener (&a);
    manager().addListener (&b);
    manager().addListener (&a);
    manager().setDirty (true);
    manager().removeListener (&a);
    manager().removeListener (&b);

    EXPECT_EQ (order, juce::StringArray ("b", "a"));
}

// First save: the state is clean, so only the current file changes. Second save: setValue makes it
// dirty (dirty:1) and saving clears it (dirty:0).
TEST_F (PresetsManagerTest, SavingWithoutReloadSetsTheCurrentPresetAndClearsDirty)
{
    const auto file = folders.userFolder.getChildFile ("B.tpreset");

    // Not dirty: nobody hears of it.
    ASSERT_TRUE (manager().savePreset (file, false));
    EXPECT_EQ (manager().getCurrentPresetFile(), file);
    EXPECT_TRUE (presetsListener.events.isEmpty());

    processor.setValue ("mix", 10.0f);
    ASSERT_TRUE (manager().savePreset (file, false));
    EXPECT_FALSE (manager().isDirty());
    EXPECT_EQ (presetsListener.events, juce::StringArray ("dirty:1", "dirty:0"));

    // A save without reload loads nothing, so no reset follows.
    runOneBlock();
    EXPECT_EQ (processor.resetCount, 0);
}

// With reload the saved file is loaded back. The loaded event comes after dirty:0, and the reload
// triggers one reset.
TEST_F (PresetsManagerTest, SavingWithReloadLoadsTheFileBack)
{
    processor.setValue ("mix", 10.0f);
    const auto file = folders.userFolder.getChildFile ("C.tpreset");
    ASSERT_TRUE (manager().savePreset (file, true));

    EXPECT_EQ (manager().getCurrentPresetFile(), file);
    EXPECT_FALSE (manager().isDirty());
    EXPECT_EQ (processor.value ("mix"), 10.0f);
    EXPECT_EQ (presetsListener.events, juce::StringArray ("dirty:1", "dirty:0", "loaded:C.tpreset"));
    runOneBlock();
    EXPECT_EQ (processor.resetCount, 1);
}

TEST_F (PresetsManagerTest, AFailedSaveChangesNothing)
{
    const auto current = writePreset ("Current.tpreset", -48.0f, 90.0f);
    ASSERT_TRUE (manager().loadPreset (current));
    // The block consumes the load's reset, and the count is zeroed so that the failed saves below
    // must cause none.
    runOneBlock();
    processor.resetCount = 0;

    // The sound the user is trying to save, different from the current preset.
    processor.setValue ("gain", -24.0f);
    processor.setValue ("mix", 25.0f);
    presetsListener.events.clear();

    const auto target = unwritablePath();

    // Both save modes must fail alike. With reload, failing to write must also mean nothing is
    // loaded, reset or reported.
    for (bool reload : { false, true })
    {
        SCOPED_TRACE (reload);
        EXPECT_FALSE (manager().savePreset (target, reload));
        EXPECT_FALSE (target.exists());
        EXPECT_EQ (manager().getCurrentPresetFile(), current);
        EXPECT_TRUE (manager().isDirty());
        EXPECT_EQ (processor.value ("gain"), -24.0f);
        EXPECT_EQ (processor.value ("mix"), 25.0f);
        EXPECT_TRUE (presetsListener.events.isEmpty()) << presetsListener.events.joinIntoString (",");
        runOneBlock();
        EXPECT_EQ (processor.resetCount, 0);
    }

    // saveChosenFile fails on the same target, and savePreset fails on an empty File. Neither may
    // replace the current preset.
    EXPECT_FALSE (manager().saveChosenFile (target, true));
    EXPECT_FALSE (manager().savePreset ({}, false));
    EXPECT_EQ (manager().getCurrentPresetFile(), current);
}

// saveCurrentPreset writes only when the current preset is an existing file. With none set, a
// missing file (which is not created) or a directory, it returns false.
TEST_F (PresetsManagerTest, SaveCurrentPresetOverwritesOnlyAnExistingFile)
{
    EXPECT_FALSE (manager().saveCurrentPreset()) << "no current preset";

    const auto gone = folders.userFolder.getChildFile ("Gone.tpreset");
    manager().setCurrentPresetFile (gone);
    EXPECT_FALSE (manager().saveCurrentPreset());
    EXPECT_FALSE (gone.exists());

    manager().setCurrentPresetFile (folders.userFolder);
    EXPECT_FALSE (manager().saveCurrentPreset());

    const auto file = writePreset ("Kept.tpreset", -24.0f, 25.0f);
    ASSERT_TRUE (manager().loadPreset (file));
    processor.setValue ("mix", 62.5f);
    // After loading, mix 62.5 is written over the same file and the dirty flag is cleared.
    ASSERT_TRUE (manager().saveCurrentPreset());
    EXPECT_FALSE (manager().isDirty());
    EXPECT_TRUE (file.loadFileAsString().contains ("<PARAM id=\"mix\" value=\"62.5\"/>"));
}

// The start folder defaults to the user folder. A save outside it leaves it unchanged, a save into
// a subfolder remembers that subfolder, and a failed save keeps it.
TEST_F (PresetsManagerTest, SaveAsRemembersOnlyFoldersBelowTheUserFolder)
{
    EXPECT_EQ (manager().getSaveAsStartFolder(), folders.userFolder);

    const auto outside = dataFolders.getRoot().getChildFile ("Elsewhere.tpreset");
    ASSERT_TRUE (manager().saveChosenFile (outside, true));
    EXPECT_TRUE (outside.existsAsFile());
    EXPECT_EQ (manager().getCurrentPresetFile(), outside);
    EXPECT_EQ (manager().getSaveAsStartFolder(), folders.userFolder);

    const auto subFolder = folders.userFolder.getChildFile ("Mine");
    subFolder.createDirectory();
    ASSERT_TRUE (manager().saveChosenFile (subFolder.getChildFile ("D.tpreset"), true));
    EXPECT_EQ (manager().getSaveAsStartFolder(), subFolder);
    EXPECT_EQ (presetsListener.events.strings.getLast(), "loaded:D.tpreset");

    EXPECT_FALSE (manager().saveChosenFile ({}, true));
    EXPECT_EQ (manager().getSaveAsStartFolder(), subFolder);

    // Once the remembered folder is deleted, the getter falls back to the user folder, so it
    // checks that the folder exists each time it is asked.
    subFolder.deleteRecursively();
    EXPECT_EQ (manager().getSaveAsStartFolder(), folders.userFolder);
}

// A preset file must exist as a regular file, end in .tpreset and have a name not starting with a
// dot. A folder with that extension, another extension, a missing file or an empty File is
// rejected.
TEST_F (PresetsManagerTest, RecognisesPresetFilesAndFoldersHoldingThem)
{
    const auto preset = writePreset ("A.tpreset", -24.0f, 25.0f);
    const auto hidden = folders.userFolder.getChildFile (".Hidden.tpreset");
    preset.copyFileTo (hidden);
    const auto otherExtension = folders.userFolder.getChildFile ("A.xml");
    preset.copyFileTo (otherExtension);
    const auto folder = folders.userFolder.getChildFile ("Folder.tpreset");
    folder.createDirectory();

    EXPECT_TRUE (manager().isPresetFile (preset));
    EXPECT_FALSE (manager().isPresetFile (hidden));
    EXPECT_FALSE (manager().isPresetFile (otherExtension));
    EXPECT_FALSE (manager().isPresetFile (folder));
    EXPECT_FALSE (manager().isPresetFile (folders.userFolder.getChildFile ("Missing.tpreset")));
    EXPECT_FALSE (manager().isPresetFile ({}));

    // An empty nested folder tree has no presets. After N.tpreset is copied two levels down, the
    // search finds it, so folderContainsPresets looks recursively.
    const auto nested = folders.factoryFolder.getChildFile ("Bank/Deeper");
    nested.createDirectory();
    EXPECT_FALSE (manager().folderContainsPresets (folders.factoryFolder));
    preset.copyFileTo (nested.getChildFile ("N.tpreset"));
    EXPECT_TRUE (manager().folderContainsPresets (folders.factoryFolder));
    EXPECT_FALSE (manager().folderContainsPresets (folders.designerFolder));
}

TEST_F (PresetsManagerTest, FoldersArePresetsOwnCopy)
{
    EXPECT_EQ (manager().getFolders().userFolder, folders.userFolder);
    EXPECT_EQ (manager().getFolders().initPresetFile, folders.initPresetFile);
    EXPECT_EQ (manager().getFolders().presetExtension, ".tpreset");
}

namespace
{
/** Records the events as the fixture's listener does, and whether any call
    came on another thread than the message thread. */
class ThreadCheckingListener : public savu::test::RecordingPresetsListener
{
public:
    void presetLoaded (ov::pluginCore::PresetsManager& manager, const juce::File& file) override
    {
        noteThread();
        RecordingPresetsListener::presetLoaded (manager, file);
    }

    void dirtyStateChanged (ov::pluginCore::PresetsManager& manager, bool isDirty) override
    {
        noteThread();
        RecordingPresetsListener::dirtyStateChanged (manager, isDirty);
    }

    bool calledOffTheMessageThread = false;

private:
    // The flag only ever goes from false to true, so a single call from another thread is enough
    // to fail the checks made later.
    void noteThread()
    {
        if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
            calledOffTheMessageThread = true;
    }
};

// Joins before returning, so everything the function did has finished when the test goes on. Any
// listener call that was deferred must then still be waiting for the message thread.
template <typename Function>
void runOnOtherThread (Function&& function)
{
    std::thread thread (std::forward<Function> (function));
    thread.join();
}
} // namespace

// Listeners are added and removed on the message thread and JUCE's listener
// list has no lock, so a change from the audio thread must not call them there.
TEST_F (PresetsManagerTest, DirtyChangesFromOtherThreadsReachListenersOnTheMessageThread)
{
    ThreadCheckingListener listener;
    manager().addListener (&listener);

    runOnOtherThread ([this] { processor.setValue ("mix", 10.0f); });
    // The flag changes at once on the calling thread. Only the notification waits for the message
    // thread.
    EXPECT_TRUE (manager().isDirty());
    EXPECT_TRUE (listener.events.isEmpty()) << "called before the message thread ran";

    EXPECT_TRUE (savu::test::pumpMessagesUntil ([&] { return ! listener.events.isEmpty(); }));
    EXPECT_EQ (listener.events, juce::StringArray ("dirty:1"));

    // Set and cleared again before the message thread looks: nothing to tell.
    manager().setDirty (false);
    listener.events.clear();
    // True and then false before the message thread looks. It sees the same state it last reported
    // and sends nothing.
    runOnOtherThread ([this] { manager().setDirty (true); manager().setDirty (false); });
    savu::test::pumpMessagesFor (50);
    EXPECT_TRUE (listener.events.isEmpty()) << listener.events.joinIntoString (",");

    EXPECT_FALSE (listener.calledOffTheMessageThread);
    manager().removeListener (&listener);
}

// The processor base marks the preset dirty from every parameter change,
// which under automation is the audio thread.
TEST_F (PresetsManagerTest, MarkingDirtyOnAnotherThreadTakesNoLockAndAllocatesNothing)
{
    ThreadCheckingListener listener;
    manager().addListener (&listener);
    // Starts at -1, so a lambda that never ran cannot pass as zero.
    int allocations = -1, locks = -1;

    runOnOtherThread ([this, &allocations, &locks]
    {
        // Calls the value tree state's parameterChanged callback directly, as a host automating
        // gain on this thread would.
        auto& parameterListener = static_cast<juce::AudioProcessorValueTreeState::Listener&> (processor);
        const juce::String gain ("gain");

        savu::test::ScopedAllocationCounter counter;
        savu::test::ScopedLockCounter lockCounter;

        for (int i = 0; i < 100; ++i)
        {
            manager().setDirty (false);
            parameterListener.parameterChanged (gain, (float) -i);
        }

        allocations = counter.getCount();
        locks = lockCounter.getCount();
    });

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (locks, 0);

    // 200 flips end dirty and collapse into a single dirty:1, because the message thread reports
    // only the state it finds, compared with the last one it reported.
    EXPECT_TRUE (manager().isDirty());
    EXPECT_TRUE (savu::test::pumpMessagesUntil ([&] { return ! listener.events.isEmpty(); }));
    EXPECT_EQ (listener.events, juce::StringArray ("dirty:1"));
    EXPECT_FALSE (listener.calledOffTheMessageThread);
    manager().removeListener (&listener);
}

TEST_F (PresetsManagerTest, AListenerRemovedBeforeTheUpdateIsNeverCalled)
{
    auto listener = std::make_unique<ThreadCheckingListener>();
    manager().addListener (listener.get());

    runOnOtherThread ([this] { processor.setValue ("gain", -30.0f); });

    // An editor closing while the change is on its way.
    manager().removeListener (listener.get());
    // Destroys the removed listener while the update is still pending. Calling it now would touch
    // freed memory.
    listener.reset();

    presetsListener.events.clear();
    // The fixture's listener still receives dirty:1, which shows the pending update ran and
    // skipped only the removed listener.
    EXPECT_TRUE (savu::test::pumpMessagesUntil ([&] { return ! presetsListener.events.isEmpty(); }));
    EXPECT_EQ (presetsListener.events, juce::StringArray ("dirty:1"));
}

// The message thread only looks for other threads' changes while someone
// listens; an editor reopened after the last one closed must hear them again.
TEST_F (PresetsManagerTest, ChangesFromOtherThreadsStillArriveAfterTheLastListenerLeftAndOneCameBack)
{
    // With no listener left, the message thread stops looking. The change below is made, and time
    // is allowed for two polls.
    manager().removeListener (&presetsListener);

    runOnOtherThread ([this] { manager().setDirty (true); });
    savu::test::pumpMessagesFor (2 * ov::pluginCore::PresetsManager::pollIntervalMs);

    ThreadCheckingListener listener;
    // A new listener is not told of the change made while no one was listening.
    manager().addListener (&listener);
    EXPECT_TRUE (listener.events.isEmpty()) << listener.events.joinIntoString (",");

    // Each of these states differs from the one before, so each must reach the new listener once
    // polling has resumed.
    for (const auto isDirty : { false, true, false })
    {
        listener.events.clear();
        runOnOtherThread ([this, isDirty] { manager().setDirty (isDirty); });
        EXPECT_TRUE (savu::test::pumpMessagesUntil ([&] { return ! listener.events.isEmpty(); })) << isDirty;
        EXPECT_EQ (listener.events, juce::StringArray ("dirty:" + juce::String (isDirty ? 1 : 0)));
    }

    EXPECT_FALSE (listener.calledOffTheMessageThread);
    manager().removeListener (&listener);
    // Puts the fixture's listener back as it was before the test.
    manager().addListener (&presetsListener);
}

TEST_F (PresetsManagerTest, AHostRestoreTellsListenersOfTheRestoredPresetOnTheMessageThread)
{
    const auto preset = writePreset ("Restored.tpreset", -12.0f, 30.0f);

    // A separate processor loads the preset, and its state chunk then carries that preset, which
    // the restore below hands to the processor under test.
    TestProcessor source (folders);
    ASSERT_TRUE (source.getPresetsManager().loadPreset (preset));
    const auto chunk = chunkOf (source);

    ThreadCheckingListener listener;
    manager().addListener (&listener);

    // Hosts may restore on a thread of their own.
    runOnOtherThread ([&] { restore (chunk); });
    // The current file is already set when the restore returns on the host's thread. The loaded
    // event waits for the message thread.
    EXPECT_EQ (manager().getCurrentPresetFile(), preset);
    EXPECT_TRUE (listener.events.isEmpty()) << "called on the host's thread";

    EXPECT_TRUE (savu::test::pumpMessagesUntil ([&] { return listener.events.contains ("loaded:Restored.tpreset"); }));
    EXPECT_FALSE (listener.calledOffTheMessageThread);

    // On the message thread the listeners hear of it before restore returns.
    listener.events.clear();
    restore (chunk);
    EXPECT_TRUE (listener.events.contains ("loaded:Restored.tpreset")) << listener.events.joinIntoString (",");

    manager().removeListener (&listener);
}
