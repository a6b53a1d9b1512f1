#pragma once

#include "pluginCore/storage/ScopedDataFolderOverride.h"

#include <juce_core/juce_core.h>

namespace savu::test
{

/** A fresh temporary folder holding "user" and "common", which stand for the
    per-user and machine-wide application data folders while this object
    lives. Everything below the temporary folder is deleted at destruction.
    Not nestable with other overrides except in strict reverse order. */
class TemporaryDataFolders
{
public:
    TemporaryDataFolders()
        : root (createRoot()),
          dataFolders (root.getChildFile ("user"), root.getChildFile ("common"))
    {
        userData().createDirectory();
        commonData().createDirectory();
    }

    ~TemporaryDataFolders() { root.deleteRecursively(); }

    const juce::File& getRoot() const noexcept { return root; }
    juce::File userData() const { return root.getChildFile ("user"); }
    juce::File commonData() const { return root.getChildFile ("common"); }

private:
    static juce::File createRoot()
    {
        auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("savu-data", {}, false);
        folder.createDirectory();
        return folder;
    }

    juce::File root;
    ov::pluginCore::ScopedDataFolderOverride dataFolders;

    JUCE_DECLARE_NON_COPYABLE (TemporaryDataFolders)
};

} // namespace savu::test
