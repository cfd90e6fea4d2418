/*
 * Checks the save dialog's layout, its default name, its refusal of blank names, its trimming and
 * its two-press overwrite confirmation, then how it behaves inside a DialogWindow. The fixture
 * builds each dialog with an existence check that logs every name it is asked about and looks it
 * up in a small case-insensitive library, and a save callback that writes one text line per save,
 * so tests compare plain string arrays. Controls are found by type and text rather than kept as
 * members. The window fixtures need a display, launch the dialog asynchronously and pump messages
 * until the modal count changes; a parameterised suite repeats the close check for each way of
 * dismissing the window.
 */
#include "ui/patterns/SavePatternDialogComponent.h"

#include "support/DisplayForTests.h"
#include "ui/ChildControls.h"
#include "ui/ComponentSnapshot.h"

#include <gtest/gtest.h>

#include <ostream>

#include <memory>

namespace
{
using Bounds = juce::Rectangle<int>;
using Steps = std::vector<int>;

/** Dialogs over a small library of names, looked up the way the owner's library does: trimmed and
    ignoring case. Every save is written to a log. */
class SavePatternDialogTest : public ::testing::Test
{
protected:
    // The constructor takes an existence check, the proposed name, the steps and a save callback,
    // in that order. The steps include a negative value, so the logged "0,7,-99" shows that every
    // step arrives unchanged.
    std::unique_ptr<SavePatternDialogComponent> makeDialog (const juce::String& proposedName)
    {
        return std::make_unique<SavePatternDialogComponent> (
            [this] (const juce::String& name)
            {
                // Logs the name exactly as the dialog passed it, before this lambda's own trim, so
                // tests can see whether the dialog trimmed it first.
                lookups.add (name);
                // The true argument ignores case, so "fifth" counts as the library's "Fifth".
                return library.contains (name.trim(), true);
            },
            proposedName, Steps { 0, 7, -99 },
            [this] (const juce::String& name, const Steps& steps, bool overwrite)
            {
                juce::StringArray texts;

                for (auto step : steps)
                    texts.add (juce::String (step));

                // For example, "Riff" with these steps and overwrite false gives "Riff 0,7,-99
                // new".
                saves.add (name + " " + texts.joinIntoString (",") + (overwrite ? " overwrite" : " new"));
            });
    }

    static juce::TextEditor& nameField (juce::Component& dialog)
    {
        auto* field = findChild<juce::TextEditor> (dialog);
        EXPECT_NE (field, nullptr);
        return *field;
    }

    static juce::Label& statusLabel (juce::Component& dialog)
    {
        // The status label is whichever label is not the title, so it is found even while its text
        // is empty.
        auto* label = findChild<juce::Label> (dialog, [] (juce::Label& l) { return l.getText() != "Save Pattern"; });
        EXPECT_NE (label, nullptr);
        return *label;
    }

    /** The Save button, whichever text it shows. */
    static juce::TextButton& saveButton (juce::Component& dialog)
    {
        auto* button =
            findChild<juce::TextButton> (dialog, [] (juce::TextButton& b) { return b.getButtonText() != "Cancel"; });
        EXPECT_NE (button, nullptr);
        return *button;
    }

    /** Replaces the field's text as typing would, change notification included. */
    static void type (juce::Component& dialog, const juce::String& text)
    {
        nameField (dialog).setText (text, true);
        // The short dispatch loop lets change messages the editor posts, rather than delivers at
        // once, reach the dialog before the test looks at it.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    // "Fifth" drives the overwrite tests and "Major Triad" the rendering test; any other name
    // counts as new.
    juce::StringArray library { "Fifth", "Major Triad" };
    // Every name handed to the existence check, in call order.
    juce::StringArray lookups;
    // One line per call of the save callback, in the form built in makeDialog.
    juce::StringArray saves;
};
} // namespace

TEST_F (SavePatternDialogTest, LaysOutTitleFieldStatusAndButtons)
{
    auto dialog = makeDialog ("Riff");

    // The dialog gives itself this size, and the 14-pixel margins leave 332 by 122 inside.
    EXPECT_EQ (dialog->getWidth(), 360);
    EXPECT_EQ (dialog->getHeight(), 150);

    auto* title = findChild<juce::Label> (*dialog, [] (juce::Label& l) { return l.getText() == "Save Pattern"; });
    ASSERT_NE (title, nullptr);
    EXPECT_EQ (title->getBounds(), Bounds (14, 14, 332, 24));
    EXPECT_EQ (nameField (*dialog).getBounds(), Bounds (14, 46, 332, 26));
    EXPECT_EQ (statusLabel (*dialog).getBounds(), Bounds (14, 80, 332, 34));

    // 24 + 8 + 26 + 8 + 34 leave 22 of the 122 inner pixels for the 28-pixel button row.
    EXPECT_EQ (saveButton (*dialog).getBounds(), Bounds (246, 114, 100, 22));
    // Cancel ends at 238, 8 pixels left of Save, whose right edge at 346 is the inner right edge.
    EXPECT_EQ (findTextButton (*dialog, "Cancel")->getBounds(), Bounds (148, 114, 90, 22));

    EXPECT_EQ (nameField (*dialog).getText(), "Riff");
    // The status starts empty and the button reads Save before any press.
    EXPECT_EQ (statusLabel (*dialog).getText(), "");
    EXPECT_EQ (saveButton (*dialog).getButtonText(), "Save");
}

TEST_F (SavePatternDialogTest, AnEmptyProposalOffersNewPatternAndSavesIt)
{
    auto dialog = makeDialog ({});
    EXPECT_EQ (nameField (*dialog).getText(), "New Pattern");

    // "New Pattern" is not in the library, so a single press saves it as new.
    clickButton (saveButton (*dialog));
    EXPECT_EQ (saves, juce::StringArray { "New Pattern 0,7,-99 new" });
}

TEST_F (SavePatternDialogTest, ABlankNameIsRefused)
{
    auto dialog = makeDialog ("Riff");

    // Spaces, tabs and newlines all count as blank once trimmed.
    for (auto* blank : { "", "   ", "\t \n" })
    {
        type (*dialog, blank);
        clickButton (saveButton (*dialog));
        EXPECT_EQ (statusLabel (*dialog).getText(), "Name cannot be empty.");
    }

    EXPECT_TRUE (saves.isEmpty());
    // No lookup happened, so the blank check runs before the existence check is asked.
    EXPECT_TRUE (lookups.isEmpty());
}

TEST_F (SavePatternDialogTest, ANewNameIsSavedTrimmed)
{
    auto dialog = makeDialog ("Riff");
    type (*dialog, "  Riff Two  ");
    clickButton (saveButton (*dialog));

    // Both the lookup and the saved line carry the trimmed name.
    EXPECT_EQ (lookups, juce::StringArray { "Riff Two" });
    EXPECT_EQ (saves, juce::StringArray { "Riff Two 0,7,-99 new" });
}

TEST_F (SavePatternDialogTest, AnExistingNameInAnyCaseNeedsASecondPress)
{
    auto dialog = makeDialog ("fifth");

    // The first press on an existing name only warns and relabels the button.
    clickButton (saveButton (*dialog));
    EXPECT_TRUE (saves.isEmpty());
    EXPECT_EQ (statusLabel (*dialog).getText(), "Pattern exists. Click Overwrite to replace it.");
    EXPECT_EQ (saveButton (*dialog).getButtonText(), "Overwrite");

    clickButton (saveButton (*dialog));
    // The second press saves with overwrite true, under the name as it was typed, in lower case.
    EXPECT_EQ (saves, juce::StringArray { "fifth 0,7,-99 overwrite" });
}

TEST_F (SavePatternDialogTest, AnyEditAfterTheWarningAsksForTwoPressesAgain)
{
    auto dialog = makeDialog ("Fifth");
    clickButton (saveButton (*dialog));
    ASSERT_EQ (saveButton (*dialog).getButtonText(), "Overwrite");

    // "Fifths" has not been looked up yet; the edit alone disarms the button and clears the
    // warning.
    type (*dialog, "Fifths");
    EXPECT_EQ (saveButton (*dialog).getButtonText(), "Save");
    EXPECT_EQ (statusLabel (*dialog).getText(), "");

    // Typing the existing name back does not restore the armed state, so the next press warns
    // again.
    type (*dialog, "Fifth");
    clickButton (saveButton (*dialog));
    EXPECT_TRUE (saves.isEmpty());
    EXPECT_EQ (saveButton (*dialog).getButtonText(), "Overwrite");

    clickButton (saveButton (*dialog));
    EXPECT_EQ (saves, juce::StringArray { "Fifth 0,7,-99 overwrite" });
}

TEST_F (SavePatternDialogTest, ANameThatIsGoneByTheSecondPressIsSavedAsNew)
{
    auto dialog = makeDialog ("Fifth");
    clickButton (saveButton (*dialog));

    // The name disappears from the library between the two presses.
    library.removeString ("Fifth");
    // The second press asks the library again, so the save reports new rather than overwrite.
    clickButton (saveButton (*dialog));
    EXPECT_EQ (saves, juce::StringArray { "Fifth 0,7,-99 new" });
}

TEST_F (SavePatternDialogTest, RendersArmedForOverwriteToPng)
{
    auto dialog = makeDialog ("Major Triad");
    clickButton (saveButton (*dialog));
    ASSERT_EQ (saveButton (*dialog).getButtonText(), "Overwrite");

    // existsAsFile only confirms that the snapshot was written; the image itself is for a person
    // to inspect.
    EXPECT_TRUE (writeComponentPng (*dialog, "SavePatternDialog-overwrite.png").existsAsFile());
}

//==============================================================================
namespace
{
/** The dialog in the window the editor opens it in. */
class SavePatternWindowTest : public SavePatternDialogTest
{
protected:
    // Skipping here also skips the test body, since every window test needs a real display.
    void SetUp() override
    {
        if (! DisplayForTests::displayAvailable())
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    }

    // Closes any window a failing test left open, so it does not count as a modal component in the
    // next test.
    void TearDown() override { DisplayForTests::dismissAllModals(); }

    // Returns a SafePointer because the window takes ownership of the dialog and deletes it when
    // it closes; the pointer then reads null.
    juce::Component::SafePointer<SavePatternDialogComponent> launch (const juce::String& proposedName)
    {
        auto dialog = makeDialog (proposedName);
        // Taken before release, while the unique_ptr still holds the dialog.
        juce::Component::SafePointer<SavePatternDialogComponent> shown (dialog.get());

        juce::DialogWindow::LaunchOptions options;
        options.dialogTitle = "Save Pattern";
        options.dialogBackgroundColour = juce::Colour (0xffd3d3d3);
        options.content.setOwned (dialog.release());
        // Lets Escape close the window, which the Escape dismiss case relies on.
        options.escapeKeyTriggersCloseButton = true;
        options.useNativeTitleBar = false;
        options.resizable = false;
        options.useBottomRightCornerResizer = false;
        // The window appears only once queued messages run, so the wait below is needed before
        // window() can find it.
        options.launchAsync();
        DisplayForTests::pumpUntil ([] { return DisplayForTests::modalComponentCount() == 1; });

        EXPECT_EQ (DisplayForTests::modalComponentCount(), 1);
        return shown;
    }

    // Null when nothing is modal or when the top modal component is not a DialogWindow.
    juce::DialogWindow* window() { return dynamic_cast<juce::DialogWindow*> (DisplayForTests::topModalComponent()); }

    /** The window is gone and has deleted the dialog with it. */
    void expectClosed (const juce::Component::SafePointer<SavePatternDialogComponent>& dialog)
    {
        // Closing takes a chain of posted messages, which a loaded machine may deliver slowly.
        DisplayForTests::pumpUntil ([&dialog]
                                    { return DisplayForTests::modalComponentCount() == 0 && dialog == nullptr; });
        EXPECT_EQ (DisplayForTests::modalComponentCount(), 0);
        EXPECT_EQ (dialog.getComponent(), nullptr);
    }
};
} // namespace

TEST_F (SavePatternWindowTest, ASaveClosesTheWindow)
{
    auto dialog = launch ("Riff");
    ASSERT_NE (window(), nullptr);
    // The dialog itself, not a wrapper around it, is the window's content.
    EXPECT_EQ (window()->getContentComponent(), dialog.getComponent());

    clickButton (saveButton (*dialog));
    EXPECT_EQ (saves, juce::StringArray { "Riff 0,7,-99 new" });
    expectClosed (dialog);
}

TEST_F (SavePatternWindowTest, TheWarningKeepsTheWindowOpenUntilTheSecondPress)
{
    auto dialog = launch ("Fifth");

    clickButton (saveButton (*dialog));
    // Gives any close the warning might have posted time to happen before checking that the window
    // is still there.
    DisplayForTests::pumpMessages (50);
    EXPECT_EQ (DisplayForTests::modalComponentCount(), 1);

    clickButton (saveButton (*dialog));
    EXPECT_EQ (saves, juce::StringArray { "Fifth 0,7,-99 overwrite" });
    expectClosed (dialog);
}

TEST_F (SavePatternWindowTest, ReturnInTheNameFieldNeitherSavesNorCloses)
{
    auto dialog = launch ("Riff");

    // The key goes straight to the field's own handler.
    nameField (*dialog).keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    DisplayForTests::pumpMessages (50);

    EXPECT_TRUE (saves.isEmpty());
    EXPECT_EQ (DisplayForTests::modalComponentCount(), 1);
    EXPECT_NE (dialog.getComponent(), nullptr);
}

TEST_F (SavePatternWindowTest, WithoutASaveCallbackASaveStillCloses)
{
    // No existence check and no save callback at all.
    auto dialog = std::make_unique<SavePatternDialogComponent> (nullptr, "Riff", Steps { 0 }, nullptr);
    juce::Component::SafePointer<SavePatternDialogComponent> shown (dialog.get());

    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = "Save Pattern";
    options.content.setOwned (dialog.release());
    options.launchAsync();
    DisplayForTests::pumpMessages (50);

    clickButton (saveButton (*shown));
    expectClosed (shown);
}

TEST_F (SavePatternWindowTest, TheWindowMayOutliveTheOwnerThatOpenedIt)
{
    // An owner's functions as the comment on the dialog asks for: they hold a SafePointer to it.
    auto owner = std::make_unique<juce::Component>();
    // Becomes null once the owner is destroyed, and both callbacks test it before doing anything
    // else.
    juce::Component::SafePointer<juce::Component> weakOwner (owner.get());

    // With the owner gone the check reports the name as new, so a single press reaches the save
    // callback.
    auto dialog = std::make_unique<SavePatternDialogComponent> (
        [weakOwner] (const juce::String&) { return weakOwner != nullptr; }, "Riff", Steps { 0 },
        [this, weakOwner] (const juce::String& name, const Steps&, bool)
        {
            if (weakOwner != nullptr)
                saves.add (name);
        });
    juce::Component::SafePointer<SavePatternDialogComponent> shown (dialog.get());

    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = "Save Pattern";
    options.content.setOwned (dialog.release());
    options.launchAsync();
    DisplayForTests::pumpMessages (50);

    // The owner goes while its window is still open.
    owner.reset();
    clickButton (saveButton (*shown));

    // The save callback ran but dropped the save, and the window still closed.
    EXPECT_TRUE (saves.isEmpty());
    expectClosed (shown);
}

//==============================================================================
namespace
{
// One way of closing the window, named for the test list.
struct DismissCase
{
    const char* name;
    // Acts on the window or on the dialog, whichever that way needs.
    std::function<void (juce::DialogWindow&, SavePatternDialogComponent&)> dismiss;
};

/** ctest lists the case by its name. */
void PrintTo (const DismissCase& c, std::ostream* os)
{
    *os << c.name;
}

class SavePatternDismissTest : public SavePatternWindowTest, public ::testing::WithParamInterface<DismissCase>
{
};
} // namespace

TEST_P (SavePatternDismissTest, ClosesWithoutSaving)
{
    // "Fifth" exists, so the CancelAfterTheWarning case can arm the overwrite before cancelling.
    auto dialog = launch ("Fifth");
    auto* dialogWindow = window();
    ASSERT_NE (dialogWindow, nullptr);

    GetParam().dismiss (*dialogWindow, *dialog);
    DisplayForTests::pumpMessages (50);

    EXPECT_TRUE (saves.isEmpty());
    expectClosed (dialog);
}

// The last lambda names each instance after its case's name field, matching PrintTo.
INSTANTIATE_TEST_SUITE_P (
    Ways, SavePatternDismissTest,
    ::testing::Values (DismissCase { "Cancel", [] (juce::DialogWindow&, SavePatternDialogComponent& dialog)
                                     { clickButton (*findTextButton (dialog, "Cancel")); } },
                       DismissCase { "Escape",
                                     [] (juce::DialogWindow& window, SavePatternDialogComponent&) {
                                         // Called through Component so that the window's virtual
                                         // handler runs; Escape closes it because launch set
                                         // escapeKeyTriggersCloseButton.
                                         static_cast<juce::Component&> (window).keyPressed (
                                             juce::KeyPress (juce::KeyPress::escapeKey));
                                     } },
                       DismissCase { "CloseButton", [] (juce::DialogWindow& window, SavePatternDialogComponent&)
                                     { clickButton (*window.getCloseButton()); } },
                       DismissCase { "CancelAfterTheWarning",
                                     [] (juce::DialogWindow&, SavePatternDialogComponent& dialog)
                                     {
                                         // Matched by "Save" because that is its text before this
                                         // press arms the overwrite warning.
                                         clickButton (*findChild<juce::TextButton> (
                                             dialog, [] (juce::TextButton& b) { return b.getButtonText() == "Save"; }));
                                         clickButton (*findTextButton (dialog, "Cancel"));
                                     } }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
