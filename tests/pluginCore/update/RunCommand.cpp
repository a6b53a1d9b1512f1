/*
 * Starts a program with its standard output and error captured, reads all it prints, then waits
 * without limit for it to exit and returns that text with the exit code.
 */
#include "tests/pluginCore/update/RunCommand.h"

namespace savu::test
{

CommandResult runCommand (const juce::StringArray& arguments)
{
    juce::ChildProcess process;

    if (! process.start (arguments, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return { -1, "could not start " + arguments.joinIntoString (" ") };

    CommandResult result;
    result.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (-1);
    result.exitCode = static_cast<int> (process.getExitCode());
    return result;
}

} // namespace savu::test
