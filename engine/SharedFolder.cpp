/*
 * Makes missing folders from the top down by recursion, counting a folder that another process
 * makes meanwhile as success.
 */
#include "engine/SharedFolder.h"

juce::Result SharedFolder::create (const juce::File& folder)
{
    if (folder.isDirectory())
        return juce::Result::ok();

    const auto parent = folder.getParentDirectory();

    // A root is its own parent, so the recursion ends here when no ancestor exists.
    if (parent == folder)
        return juce::Result::fail ("Cannot create parent directory");

    if (const auto madeParent = create (parent); madeParent.failed())
        return madeParent;

    // Its parent stands: this makes only the folder itself.
    const auto made = folder.createDirectory();
    return made.wasOk() || folder.isDirectory() ? juce::Result::ok() : made;
}
