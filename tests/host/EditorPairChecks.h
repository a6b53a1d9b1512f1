#pragma once

#include "tests/host/EditorPair.h"

#include <ostream>
#include <vector>

namespace savu::test
{

/** A check of two editors of the plug-in open at once, apart on the screen,
    run the same way in every host format. Each one reports its failures
    through GoogleTest, and runs in both orders: editor 0 clicked last, then
    the pointer goes to editor 1; and editor 1 clicked last, then the pointer
    goes to editor 0. The X events are the test's own (XServerView): the
    display's pointer stays where it is. */
struct EditorPairCheck
{
    const char* name;   // a test name: letters and digits only
    void (*run) (EditorPair& pair);
};

/** Every check, for a table of tests in each host format:

    - the wheel, turned over a knob of the editor the pointer entered, turns
      that knob: its instance's parameter changes, the other instance's stays
      exactly as it was;
    - the pointer resting on a knob shows its hint in the footer of that
      editor only, and only that knob draws hovered;
    - an open presets menu stays open through the window watchers' polls
      while the pointer goes to the other editor;
    - the first click on the presets button of the editor not in front opens
      its menu, which stays open, every time over several tries;
    - after the host moved an editor's window, a click straight on one of
      its menu buttons opens that menu beside the button, and it stays open.
*/
const std::vector<EditorPairCheck>& getEditorPairChecks();

/** Prints a check by its name, as GoogleTest shows a test's parameter. */
void PrintTo (const EditorPairCheck& check, std::ostream* stream);

} // namespace savu::test
