#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace savu::test
{

/** The menu as lines: "id text" for items, with " [off]" when disabled and
    " [x]" when ticked; "# text" for section headers, "---" for separators
    and "> text" for sub-menus, whose items follow indented by two spaces. */
inline juce::StringArray describeMenu (const juce::PopupMenu& menu, const juce::String& indent = {})
{
    juce::StringArray lines;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        const juce::String flags = juce::String (item.isEnabled ? "" : " [off]") + (item.isTicked ? " [x]" : "");

        if (item.isSeparator)
            lines.add (indent + "---");
        else if (item.isSectionHeader)
            lines.add (indent + "# " + item.text);
        else if (item.subMenu != nullptr)
        {
            lines.add (indent + "> " + item.text + flags);
            lines.addArray (describeMenu (*item.subMenu, indent + "  "));
        }
        else
            lines.add (indent + juce::String (item.itemID) + " " + item.text + flags);
    }

    return lines;
}

} // namespace savu::test
