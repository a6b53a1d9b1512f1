// libFuzzer target: arbitrary bytes as a host state chunk (restored twice, so
// that the first restore's lock list protects the second) and as a preset
// file. After each input every parameter must hold a finite value inside its
// range, the current preset must lie inside the preset folders (or be the
// input file itself, when it loaded as a preset), and the state must still
// save and restore.

#include "tests/pluginCore/support/TestProcessor.h"
#include "tests/support/TemporaryDataFolders.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace
{
/** Everything the target needs, made on the first input. The settings file,
    the preset folders and the input file all live below a temporary folder
    that is deleted at exit. */
class FuzzEnvironment
{
public:
    FuzzEnvironment()
    {
        folders.factoryFolder = dataFolders.commonData().getChildFile ("Olvane/Fuzz/presets");
        folders.userFolder = dataFolders.userData().getChildFile ("Olvane/Fuzz/presets");
        folders.designerFolder = dataFolders.commonData().getChildFile ("Olvane/Fuzz/DesignersPresets");
        folders.initPresetFile = folders.factoryFolder.getChildFile ("Init.tpreset");
        folders.presetExtension = ".tpreset";

        processor = std::make_unique<savu::test::TestProcessor> (folders);
        processor->registerParameterListeners();

        // A real preset for legacy paths and stored locations to find.
        processor->getPresetsManager().savePreset (folders.userFolder.getChildFile ("A.tpreset"), false);
        inputFile = dataFolders.getRoot().getChildFile ("input.tpreset");
    }

    void run (const std::uint8_t* data, std::size_t size)
    {
        auto& p = *processor;
        auto& manager = p.getPresetsManager();

        p.setLockedParams ({ "gain", "foo" });
        manager.setCurrentPresetFile ({});

        p.setStateInformation (data, (int) size);
        p.setStateInformation (data, (int) size);
        check();

        inputFile.replaceWithData (data, size);
        manager.loadPreset (inputFile);
        check();

        juce::MemoryBlock saved;
        p.getStateInformation (saved);
        p.setStateInformation (saved.getData(), (int) saved.getSize());
        check();
    }

private:
    void check()
    {
        for (auto* parameter : processor->getParameters())
        {
            const auto normalised = parameter->getValue();

            if (! std::isfinite (normalised) || normalised < 0.0f || normalised > 1.0f)
                __builtin_trap();

            const auto id = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter)->paramID;

            if (! std::isfinite (processor->apvts.getRawParameterValue (id)->load()))
                __builtin_trap();
        }

        const auto current = processor->getPresetsManager().getCurrentPresetFile();

        if (! (current == juce::File() || current == inputFile || current.isAChildOf (folders.factoryFolder)
               || current.isAChildOf (folders.userFolder) || current.isAChildOf (folders.designerFolder)))
            __builtin_trap();
    }

    juce::ScopedJuceInitialiser_GUI juce;
    savu::test::TemporaryDataFolders dataFolders;
    ov::pluginCore::PresetFolders folders;
    std::unique_ptr<savu::test::TestProcessor> processor;
    juce::File inputFile;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static FuzzEnvironment environment;

    if (size <= (std::size_t) std::numeric_limits<int>::max())
        environment.run (data, size);

    return 0;
}
