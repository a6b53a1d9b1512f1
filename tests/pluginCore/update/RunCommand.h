#pragma once

#include <juce_core/juce_core.h>

namespace savu::test
{

/** What a finished program gave back. */
struct CommandResult
{
    /** The program's exit code; -1 when it could not be started. */
    int exitCode = -1;

    /** Its standard output and standard error, in one text. */
    juce::String output;
};

/** Runs a program (first item: its name or path, then its arguments) and
    waits for it to end, collecting what it prints. */
CommandResult runCommand (const juce::StringArray& arguments);

} // namespace savu::test
