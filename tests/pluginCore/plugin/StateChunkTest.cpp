/*
 * Tests how the processor stores its whole state as a chunk and restores it. A chunk is a
 * four-byte magic, a four-byte little-endian text length, the UTF-8 XML document and a trailing
 * zero byte. Most tests build a chunk from one TestProcessor and restore it into another, or into
 * the fixture's own processor through the fixture's restore. They then check parameter values, the
 * lock list, the current preset and its dirty flag, editor size, data and settings trees, host
 * gestures and resets. Bad chunks and stored preset paths that point outside the preset folders
 * must leave the current state untouched.
 */
#include "tests/pluginCore/support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <optional>

using savu::test::HostGestureCounter;
using savu::test::ProcessorFixture;
using savu::test::TestProcessor;

namespace
{
struct Values
{
    // Each field holds the plain value of the parameter with the same id; mode and enabled are
    // stored as floats too, with enabled as 0 or 1.
    float gain, mix, mode, enabled;
};

// Values that survive the normalised round trip exactly, so their texts are exact too.
constexpr Values sourceValues { -24.0f, 25.0f, 3.0f, 0.0f };
// Every field differs from sourceValues, so any field a restore overwrites or keeps shows up in
// the comparison.
constexpr Values targetValues { -42.0f, 75.0f, 0.0f, 1.0f };

void setValues (TestProcessor& processor, const Values& values)
{
    processor.setValue ("gain", values.gain);
    processor.setValue ("mix", values.mix);
    processor.setValue ("mode", values.mode);
    processor.setValue ("enabled", values.enabled);
}

Values valuesOf (const TestProcessor& processor)
{
    // Reads back in the same field order that setValues writes, so a Values built here compares
    // field by field with one passed to setValues.
    return { processor.value ("gain"), processor.value ("mix"), processor.value ("mode"), processor.value ("enabled") };
}

void expectValues (const TestProcessor& processor, const Values& expected)
{
    const auto actual = valuesOf (processor);
    EXPECT_EQ (actual.gain, expected.gain);
    EXPECT_EQ (actual.mix, expected.mix);
    EXPECT_EQ (actual.mode, expected.mode);
    EXPECT_EQ (actual.enabled, expected.enabled);
}

class StateChunkTest : public ProcessorFixture
{
protected:
    /** A second instance of the same product, as a host would create to restore a project. */
    std::unique_ptr<TestProcessor> makeInstance()
    {
        // The new instance shares the fixture's preset folders, so a preset path stored by one
        // instance resolves to the same file in the other.
        auto instance = std::make_unique<TestProcessor> (folders);
        instance->registerParameterListeners();
        return instance;
    }

    juce::String textOf (const juce::MemoryBlock& chunk)
    {
        // Skips the 8 header bytes and drops 9 in total, which leaves out the trailing zero. A
        // 309-byte chunk yields its 300 text bytes. The chunk must be at least 9 bytes long.
        return juce::String::fromUTF8 (static_cast<const char*> (chunk.getData()) + 8, (int) chunk.getSize() - 9);
    }

    /** The document of a chunk made by the fixture's processor, for editing. */
    std::unique_ptr<juce::XmlElement> documentOf (TestProcessor& source)
    {
        // Returns null when the text does not parse, and callers use the result without checking
        // it.
        return juce::parseXML (textOf (chunkOf (source)));
    }

    static juce::MemoryBlock chunkFromXml (const juce::XmlElement& xml)
    {
        juce::MemoryBlock chunk;
        // Produces the same magic, length and trailing-zero layout as a processor's own chunk, so
        // an edited document can be restored like a real one.
        juce::AudioProcessor::copyXmlToBinary (xml, chunk);
        return chunk;
    }

    /** Writes a preset file holding the given values. */
    juce::File writePreset (const juce::File& file, const Values& values)
    {
        TestProcessor author (folders);
        setValues (author, values);
        // The preset's own data tree carries its file name, so a later restore shows which preset
        // file, if any, was actually loaded.
        author.dataTree.setProperty ("origin", file.getFileName(), nullptr);
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (author.getPresetsManager().savePreset (file, false));
        return file;
    }
};
} // namespace

TEST_F (StateChunkTest, ChunkHasJuceXmlChunkLayoutAndTheExactDocument)
{
    // sourceValues are exact in text, so the PARAM values can be compared as literal strings.
    setValues (processor, sourceValues);
    processor.setSavedEditorSize (640, 480);
    processor.setLockedParams ({ "gain", "mix" });
    processor.dataTree.setProperty ("seed", 7, nullptr);
    manager().setCurrentPresetFile (folders.userFolder.getChildFile ("sub/A.tpreset"));

    const auto chunk = chunkOf (processor);
    // The PARAMS children appear sorted by id (enabled, gain, mix, mode), not in the order
    // setValues wrote them. The lock list is joined with ';'.
    const auto expectedText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <TestPlugin version=\""
                            + processor.getVersionString (false)
                            + "\" pluginEditorWidth=\"640\" pluginEditorHeight=\"480\" lockedParams=\"gain;mix\">"
                              "<PARAMS><PARAM id=\"enabled\" value=\"0.0\"/><PARAM id=\"gain\" value=\"-24.0\"/>"
                              "<PARAM id=\"mix\" value=\"25.0\"/><PARAM id=\"mode\" value=\"3.0\"/></PARAMS>"
                              "<Settings/><Data seed=\"7\"/>"
                              "<lastPreset root=\"USER\" path=\"sub/A.tpreset\" dirty=\"1\"/></TestPlugin>";

    const auto textBytes = expectedText.getNumBytesAsUTF8();
    // 9 extra bytes: the 8-byte header plus the terminating zero.
    ASSERT_EQ (chunk.getSize(), textBytes + 9);

    const auto* bytes = static_cast<const juce::uint8*> (chunk.getData());
    // Bytes 4 to 7 hold the text length, low byte first. For 300 text bytes they would be 0x2C,
    // 0x01, 0x00, 0x00.
    const juce::uint8 header[] = { 0x56, 0x43, 0x32, 0x21, // "VC2!"
                                   (juce::uint8) (textBytes & 0xff), (juce::uint8) ((textBytes >> 8) & 0xff),
                                   (juce::uint8) ((textBytes >> 16) & 0xff), (juce::uint8) (textBytes >> 24) };

    for (size_t i = 0; i < sizeof (header); ++i)
        EXPECT_EQ (bytes[i], header[i]) << "byte " << i;

    EXPECT_EQ (textOf (chunk), expectedText);
    EXPECT_EQ (bytes[chunk.getSize() - 1], 0);
}

TEST_F (StateChunkTest, ChunkWithoutLocksPresetOrEditorSizeStoresEmptyLockListOnly)
{
    // A fresh processor has no locks, no saved editor size, no preset and an empty data tree. Only
    // the empty lock list and the empty Settings element are written; the other parts are left out
    // entirely.
    const auto text = textOf (chunkOf (processor));
    EXPECT_TRUE (text.contains (" lockedParams=\"\">")) << text;
    EXPECT_FALSE (text.contains ("pluginEditor")) << text;
    EXPECT_FALSE (text.contains ("lastPreset")) << text;
    EXPECT_FALSE (text.contains ("<Data")) << text;
    EXPECT_TRUE (text.contains ("<Settings/>")) << text;
}

TEST_F (StateChunkTest, RoundTripTable)
{
    const auto presetA = folders.userFolder.getChildFile ("sub/A.tpreset");
    const auto presetF = folders.factoryFolder.getChildFile ("Bank 1/F.tpreset");
    const auto presetD = folders.designerFolder.getChildFile ("D.tpreset");
    const auto ownPreset = folders.userFolder.getChildFile ("Own.tpreset");

    // lockedBefore is the target's lock list before the restore, and the chunk* fields describe
    // the source. The expected* fields are what the target must hold afterwards.
    struct Case
    {
        const char* name;
        juce::StringArray lockedBefore;
        juce::StringArray chunkLocks;
        std::optional<juce::File> chunkPreset;
        bool chunkDirty;
        Values expectedValues;
        juce::File expectedPreset;
        bool expectedDirty;
    };

    // With gain and mix locked in the target, those two keep targetValues while mode and enabled
    // take the chunk's values.
    const Values gainAndMixKept { targetValues.gain, targetValues.mix, sourceValues.mode, sourceValues.enabled };
    // "foo" names no parameter, so only gain is protected.
    const Values gainKept { targetValues.gain, sourceValues.mix, sourceValues.mode, sourceValues.enabled };

    const Case cases[] = {
        // Without a preset in the chunk the own preset stays, dirtied by the loaded values.
        { "plain", {}, {}, std::nullopt, false, sourceValues, ownPreset, true },
        { "user preset, clean", {}, { "gain", "mix" }, presetA, false, sourceValues, presetA, false },
        { "factory preset, dirty", {}, { "wet", "dry", "wetEnabled", "dryEnabled" }, presetF, true, sourceValues, presetF, true },
        { "designer preset", {}, {}, presetD, false, sourceValues, presetD, false },
        // The lock list in force before the restore protects; the chunk's replaces it afterwards.
        { "locked before", { "gain", "mix" }, {}, presetA, true, gainAndMixKept, presetA, true },
        { "unknown locked id", { "foo", "gain" }, { "mode" }, presetA, false, gainKept, presetA, false },
        // A preset outside the three folders is stored without root and restores as none.
        { "preset elsewhere", {}, {}, dataFolders.getRoot().getChildFile ("Elsewhere.tpreset"), false, sourceValues, juce::File(), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // Fresh instances for every row, so locks, presets and listeners from one row cannot leak
        // into the next.
        auto source = makeInstance();
        setValues (*source, sourceValues);
        source->setLockedParams (c.chunkLocks);

        if (c.chunkPreset.has_value())
        {
            source->getPresetsManager().setCurrentPresetFile (*c.chunkPreset);
            source->getPresetsManager().setDirty (c.chunkDirty);
        }

        const auto chunk = chunkOf (*source);

        auto target = makeInstance();
        setValues (*target, targetValues);
        target->setLockedParams (c.lockedBefore);
        // The target starts on its own clean preset, so a row without a chunk preset shows whether
        // the restore dirtied it.
        target->getPresetsManager().setCurrentPresetFile (ownPreset);
        target->getPresetsManager().setDirty (false);

        // Counts the begin and end gestures the target reports while the restore runs, per
        // parameter index.
        HostGestureCounter host;
        target->addListener (&host);
        // The locks checked during the restore are the target's own (c.lockedBefore). The chunk's
        // list is only installed afterwards, as the next check shows.
        target->setStateInformation (chunk.getData(), (int) chunk.getSize());
        target->removeListener (&host);

        expectValues (*target, c.expectedValues);
        EXPECT_EQ (target->getLockedParams(), c.chunkLocks);
        EXPECT_EQ (target->getPresetsManager().getCurrentPresetFile(), c.expectedPreset);
        EXPECT_EQ (target->getPresetsManager().isDirty(), c.expectedDirty);

        // One gesture per locked parameter that exists, none for the others.
        for (int index = 0; index < target->getParameters().size(); ++index)
        {
            // paramID is the id that lock lists name. Gestures are counted only for ids in
            // lockedBefore that a parameter actually has, so "foo" gets none.
            const auto id = dynamic_cast<juce::AudioProcessorParameterWithID*> (target->getParameters()[index])->paramID;
            const auto expectedGestures = c.lockedBefore.contains (id) ? 1 : 0;
            EXPECT_EQ (host.begins[index], expectedGestures) << id;
            EXPECT_EQ (host.ends[index], expectedGestures) << id;
        }

        // And the chunk of the restored instance stores what it restored.
        const auto again = textOf (chunkOf (*target));
        // Also covers the empty list, which must be written as lockedParams="".
        EXPECT_TRUE (again.contains ("lockedParams=\"" + c.chunkLocks.joinIntoString (";") + "\"")) << again;
    }
}

TEST_F (StateChunkTest, EditorSizeComesBackAndIsForgottenWhenAbsent)
{
    // Calling setSavedEditorSize with -1, -1 makes the next chunk carry no editor size at all.
    processor.setSavedEditorSize (700, 600);
    const auto withSize = chunkOf (processor);
    processor.setSavedEditorSize (-1, -1);
    const auto withoutSize = chunkOf (processor);

    auto target = makeInstance();
    target->setStateInformation (withSize.getData(), (int) withSize.getSize());
    EXPECT_EQ (target->getSavedEditorWidth(), 700);
    EXPECT_EQ (target->getSavedEditorHeight(), 600);

    // Restoring a chunk without a size does not keep the earlier 700 by 600. The test expects the
    // size to come back as 1050 by 900.
    target->setStateInformation (withoutSize.getData(), (int) withoutSize.getSize());
    EXPECT_EQ (target->getSavedEditorWidth(), 1050);
    EXPECT_EQ (target->getSavedEditorHeight(), 900);
}

TEST_F (StateChunkTest, DataAndSettingsMergeIntoTheLiveTreesThroughTheHook)
{
    processor.dataTree.setProperty ("seed", 7, nullptr);
    processor.dataTree.appendChild (juce::ValueTree ("Slot").setProperty ("n", 1, nullptr), nullptr);
    processor.settingsTree.setProperty ("zoom", 2, nullptr);
    const auto chunk = chunkOf (processor);

    auto target = makeInstance();
    // The test holds its own reference to this child, so it can check that the merge updates this
    // object instead of replacing it.
    auto keptSlot = juce::ValueTree ("Slot");
    target->dataTree.appendChild (keptSlot, nullptr);
    target->dataTree.setProperty ("stale", true, nullptr);
    // The hook gets the loaded tree before it is merged, so a property it adds ends up in the live
    // tree.
    target->onLoadedDataTree = [] (juce::ValueTree& loaded) { loaded.setProperty ("migrated", 1, nullptr); };

    target->setStateInformation (chunk.getData(), (int) chunk.getSize());

    EXPECT_EQ ((int) target->dataTree.getProperty ("seed"), 7);
    EXPECT_EQ ((int) target->dataTree.getProperty ("migrated"), 1);
    // Properties missing from the loaded tree are removed, so the live tree matches the chunk's
    // data rather than a union of both.
    EXPECT_FALSE (target->dataTree.hasProperty ("stale"));
    ASSERT_EQ (target->dataTree.getNumChildren(), 1);
    // The chunk's single Slot child is merged onto the existing child, which then carries the
    // chunk's n = 1.
    EXPECT_EQ (target->dataTree.getChild (0), keptSlot) << "the live child object is kept";
    EXPECT_EQ ((int) keptSlot.getProperty ("n"), 1);
    EXPECT_EQ ((int) target->settingsTree.getProperty ("zoom"), 2);
}

TEST_F (StateChunkTest, DocumentWithoutParametersStillMergesDataAndResets)
{
    setValues (processor, targetValues);
    // No PARAMS and no lock list: parameter values must stay untouched, but the data still merges
    // and a reset is still requested.
    const auto chunk = chunkFromText ("<TestPlugin><Data seed=\"3\"/></TestPlugin>");
    restore (chunk);

    expectValues (processor, targetValues);
    EXPECT_EQ ((int) processor.dataTree.getProperty ("seed"), 3);
    runOneBlock();
    // The reset shows up only once a block runs, as a count of exactly one.
    EXPECT_EQ (processor.resetCount, 1);
}

TEST_F (StateChunkTest, ValuesThatAreNotFiniteNumbersKeepTheCurrentValue)
{
    setValues (processor, targetValues);
    // "1e39" is above the largest float, so it becomes infinite as a float and is rejected like
    // "inf". Only enabled's "0" is applied.
    restore (chunkFromText ("<TestPlugin><PARAMS>"
                            "<PARAM id=\"gain\" value=\"nan\"/><PARAM id=\"mix\" value=\"inf\"/>"
                            "<PARAM id=\"mode\" value=\"1e39\"/><PARAM id=\"enabled\" value=\"0\"/>"
                            "</PARAMS></TestPlugin>"));

    expectValues (processor, { targetValues.gain, targetValues.mix, targetValues.mode, 0.0f });
}

TEST_F (StateChunkTest, OutOfRangeValuesAreClampedToTheParameterRange)
{
    restore (chunkFromText ("<TestPlugin><PARAMS><PARAM id=\"gain\" value=\"1e30\"/>"
                            "<PARAM id=\"mix\" value=\"-5\"/><PARAM id=\"mode\" value=\"junk\"/></PARAMS></TestPlugin>"));

    // 1e30 clamps to gain's upper end of 12, and -5 clamps to mix's lower end of 0. The test
    // expects "junk" to end up as 0 for mode.
    EXPECT_EQ (processor.value ("gain"), 12.0f);
    EXPECT_EQ (processor.value ("mix"), 0.0f);
    EXPECT_EQ (processor.value ("mode"), 0.0f);
}

TEST_F (StateChunkTest, ChunksThatAreNotOursChangeNothing)
{
    const auto valid = textOf (chunkOf (processor));

    juce::MemoryBlock garbage;
    // A fixed seed keeps the 300 garbage bytes the same on every run.
    juce::Random random (17);
    for (int i = 0; i < 300; ++i)
    {
        const auto byte = (char) random.nextInt (256);
        garbage.append (&byte, 1);
    }

    auto truncated = chunkFromText (valid);
    // Cutting the chunk in half leaves a length field that promises more text than is present.
    truncated.setSize (truncated.getSize() / 2);

    auto wrongMagic = chunkFromText (valid);
    static_cast<char*> (wrongMagic.getData())[0] = 'X';

    auto zeroLength = chunkFromText (valid);
    // Bytes 4 to 7 are the length field. Zeroing it leaves a valid magic with no text declared.
    std::memset (static_cast<char*> (zeroLength.getData()) + 4, 0, 4);

    juce::String deep;
    for (int i = 0; i < 5000; ++i)
        deep << "<a>";

    auto invalidUtf8 = chunkFromText (valid);
    // Byte 12 lies inside the text, and 0xff never occurs in valid UTF-8.
    static_cast<unsigned char*> (invalidUtf8.getData())[12] = 0xff;

    // A secret that a document type could pull in from disk.
    const auto secret = dataFolders.getRoot().getChildFile ("secret.txt");
    // If the entity below were expanded, mix would read this 0.125. The check that mix keeps
    // targetValues would then fail.
    secret.replaceWithText ("0.125");

    struct Case { const char* name; juce::MemoryBlock chunk; };
    const Case cases[] = {
        { "empty", {} },
        { "header only", juce::MemoryBlock (8, true) },
        { "garbage", garbage },
        { "truncated", truncated },
        { "wrong magic", wrongMagic },
        { "zero length", zeroLength },
        { "invalid UTF-8", invalidUtf8 },
        { "another product", chunkFromText (valid.replace ("TestPlugin", "OtherPlugin")) },
        { "not XML", chunkFromText ("TestPlugin lockedParams=") },
        { "nested too deep", chunkFromText ("<TestPlugin lockedParams=\"\">" + deep) },
        // JUCE's parser would never return from this one.
        { "instruction inside", chunkFromText ("<TestPlugin lockedParams=\"\"><PARAMS><?x?>text</PARAMS></TestPlugin>") },
        { "document type", chunkFromText ("<?xml version=\"1.0\"?><!DOCTYPE TestPlugin [<!ENTITY s SYSTEM \"file://"
                                          + secret.getFullPathName() + "\">]><TestPlugin lockedParams=\"\"><PARAMS>"
                                          "<PARAM id=\"mix\" value=\"&s;\"/></PARAMS></TestPlugin>") },
    };

    const auto ownPreset = folders.userFolder.getChildFile ("Own.tpreset");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // Every row starts from the same known state: values, a lock, an editor size, and a dirty
        // own preset.
        setValues (processor, targetValues);
        processor.setLockedParams ({ "mode" });
        processor.setSavedEditorSize (500, 400);
        manager().setCurrentPresetFile (ownPreset);
        manager().setDirty (true);
        runOneBlock();
        // A block is run first and the counter zeroed, so any reset requested by the failed
        // restore would show after the next block.
        processor.resetCount = 0;
        // Cleared so that any preset change announced by the restore shows up as an event.
        presetsListener.events.clear();

        restore (c.chunk);

        expectValues (processor, targetValues);
        EXPECT_EQ (processor.getLockedParams(), juce::StringArray ("mode"));
        EXPECT_EQ (manager().getCurrentPresetFile(), ownPreset);
        EXPECT_TRUE (manager().isDirty());
        EXPECT_EQ (processor.getSavedEditorWidth(), 500);
        EXPECT_TRUE (presetsListener.events.isEmpty()) << presetsListener.events.joinIntoString (",");
        runOneBlock();
        EXPECT_EQ (processor.resetCount, 0);
    }

    // A null pointer with a non-zero size must also change nothing.
    processor.setStateInformation (nullptr, 100);
    expectValues (processor, targetValues);
}

TEST_F (StateChunkTest, StoredPresetPathsThatLeaveTheirFolderNeverBecomeTheCurrentPreset)
{
    // A file a hostile project would like "Save" to overwrite.
    const auto victim = dataFolders.getRoot().getChildFile ("outside.tpreset");
    victim.replaceWithText ("precious");

    struct Case { const char* root; const char* path; };
    const Case cases[] = {
        { "USER", "/etc/passwd" },
        { "USER", nullptr }, // the victim's absolute path, filled in below
        { "USER", "../outside.tpreset" },
        { "USER", "sub/../../outside.tpreset" },
        { "FACTORY", "..\\outside.tpreset" },
        { "DESIGNER", "~/outside.tpreset" },
        { "USER", "C:\\outside.tpreset" },
        { "USER", "" },
        { "USER", "." },
        { "OTHER", "A.tpreset" },
        { nullptr, "A.tpreset" },
    };

    for (const auto& c : cases)
    {
        // A null path in a row stands for the victim's absolute path, which is only known at run
        // time.
        const juce::String path = c.path != nullptr ? juce::String (c.path) : victim.getFullPathName();
        SCOPED_TRACE ((c.root != nullptr ? c.root : "(no root)") + juce::String (" ") + path);

        auto document = documentOf (processor);
        // The edited preset location is written as a lastPreset child element, the form the
        // processor writes itself.
        auto* lastPreset = document->createNewChildElement ("lastPreset");
        if (c.root != nullptr)
            lastPreset->setAttribute ("root", c.root);
        lastPreset->setAttribute ("path", path);
        lastPreset->setAttribute ("dirty", "0");
        // A changed gain shows that the rest of the chunk is applied even when the preset location
        // is refused.
        document->getChildByName ("PARAMS")->getChildByAttribute ("id", "gain")->setAttribute ("value", "-24");

        // Each row starts with a current preset set, so the check below shows it was cleared
        // rather than never set.
        manager().setCurrentPresetFile (folders.userFolder.getChildFile ("Own.tpreset"));
        restore (chunkFromXml (*document));

        // The rest of the chunk is ours and applies; the preset is forgotten.
        EXPECT_EQ (processor.value ("gain"), -24.0f);
        EXPECT_EQ (manager().getCurrentPresetFile(), juce::File());
        // With no current preset, saving has no file to write, so the victim stays as it was.
        EXPECT_FALSE (manager().saveCurrentPreset());
        EXPECT_EQ (victim.loadFileAsString(), "precious");
    }
}

TEST_F (StateChunkTest, LegacyFullPathsLoadOnlyPresetsInsideThePresetFolders)
{
    // The product's real layout below the (redirected) application data folders.
    ov::pluginCore::PresetFolders productFolders;
    // This is the real product layout, placed under the test's folders so that legacy prefixes
    // resolve into them.
    productFolders.factoryFolder = dataFolders.commonData().getChildFile ("Olvane/Savu/presets");
    productFolders.userFolder = dataFolders.userData().getChildFile ("Olvane/Savu/presets");
    productFolders.designerFolder = dataFolders.commonData().getChildFile ("Olvane/Savu/DesignersPresets");
    productFolders.presetExtension = ".tpreset";

    const Values anyValues { -36.0f, 12.5f, 2.0f, 0.0f };

    TestProcessor product (productFolders);
    product.registerParameterListeners();

    const auto userFile = writePreset (productFolders.userFolder.getChildFile ("A.tpreset"), anyValues);
    const auto factoryFile = writePreset (productFolders.factoryFolder.getChildFile ("F.tpreset"), anyValues);
    const auto victim = writePreset (dataFolders.getRoot().getChildFile ("victim.tpreset"), anyValues);
    // This preset lies under the maker's folder but outside every preset folder of this product.
    writePreset (dataFolders.userData().getChildFile ("Olvane/Other/x.tpreset"), anyValues);

    struct Case { juce::String storedPath; juce::File expectedPreset; };

    // The expected file for each stored path. An empty file means nothing may be loaded, and the
    // origin checked later must then be empty.
    const Case cases[] = {
        { "~/Library/Application Support/Olvane/Savu/presets/A.tpreset", userFile },
        { "~\\Library\\Application Support\\Olvane\\Savu\\presets\\A.tpreset", userFile },
        { "/Library/Application Support/Olvane/Savu/presets/F.tpreset", factoryFile },
        { userFile.getFullPathName(), userFile },
        { "~/Library/Application Support/Olvane/Savu/presets/Missing.tpreset", {} },
        { "~/Library/Application Support/Olvane/../../victim.tpreset", {} },
        { "~/Library/Application Support/Olvane//" + victim.getFullPathName(), {} },
        { "~/Library/Application Support/Olvane/Other/x.tpreset", {} },
        { victim.getFullPathName(), {} },
        { productFolders.userFolder.getFullPathName() + "/../../../../victim.tpreset", {} },
        { "Savu/presets/A.tpreset", {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.storedPath);
        setValues (product, targetValues);
        // Clears the origin left by the previous row's preset, so a row that loads nothing shows
        // an empty origin.
        product.dataTree.removeAllProperties (nullptr);
        product.getPresetsManager().setCurrentPresetFile ({});

        // The preset's own data tree shows whether it was loaded; the
        // chunk's "mix" wins over the preset's.
        juce::XmlElement document ("TestPlugin");
        // The older form: lastPreset as a full path in an attribute of the root element, instead
        // of a child element.
        document.setAttribute ("lastPreset", c.storedPath);
        auto* mix = document.createNewChildElement ("PARAMS")->createNewChildElement ("PARAM");
        mix->setAttribute ("id", "mix");
        mix->setAttribute ("value", "50.0");

        const auto chunk = chunkFromXml (document);
        product.setStateInformation (chunk.getData(), (int) chunk.getSize());

        EXPECT_EQ (product.getPresetsManager().getCurrentPresetFile(), c.expectedPreset);
        EXPECT_EQ (product.dataTree.getProperty ("origin").toString(), c.expectedPreset.getFileName());
        // The chunk's mix of 50 is applied after the preset, so it overrides the value the preset
        // holds.
        EXPECT_EQ (product.value ("mix"), 50.0f);
    }

    // Resolving the legacy paths created the maker's folder under the common data folder.
    EXPECT_TRUE (dataFolders.commonData().getChildFile ("Olvane").isDirectory());
}
