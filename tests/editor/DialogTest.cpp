/*
 * Tests the editor's dialog texts and the windows its logo and badge open. One table of language
 * tags drives both the text-selection test and the editor test. The Dialogs fixture needs an X
 * display, swaps the editor's language source through displayLanguage, presses buttons and keys
 * the way a user does, and pumps the message loop until windows hide. The tests check which window
 * the logo opens, that Yes opens only the web page, that No or Escape lead to an about box in the
 * language of the click, that deleting the editor leaves no modal window and opens no address, how
 * the badge timer behaves, and they save pictures of both windows.
 */
#include "EditorTestSupport.h"

#include "BuildSettings.h"
#include "DialogTexts.h"
#include "MakerCredits.h"

using namespace editortest;

namespace
{
    // Reads the bytes as UTF-8, so Japanese literals compare as the same characters.
    juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }

    // The buttons of an alert window, in the order they were added.
    juce::Array<juce::TextButton*> buttonsOf (juce::AlertWindow& window)
    {
        // Only direct children that are text buttons are collected, kept in child order.
        juce::Array<juce::TextButton*> buttons;
        for (auto* child : window.getChildren())
            if (auto* b = dynamic_cast<juce::TextButton*> (child))
                buttons.add (b);
        return buttons;
    }

    // An alert window gives each button its result as the command ID; returns null when no button
    // has the result.
    juce::TextButton* buttonWithResult (juce::AlertWindow& window, int result)
    {
        for (auto* b : buttonsOf (window))
            if (b->getCommandID() == result)
                return b;
        return nullptr;
    }

    // Looks at every top-level window but counts only visible alert windows, so a hidden window
    // the editor still owns is not counted.
    int visibleAlertWindows()
    {
        int count = 0;
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (auto* w = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
                if (w->isVisible())
                    ++count;
        return count;
    }

    class Dialogs : public EditorFixture
    {
    protected:
        void SetUp() override
        {
            // The skip comes before the base SetUp, so nothing is built without a display.
            if (! haveDisplay())
                GTEST_SKIP() << "needs an X display (run under xvfb-run)";

            EditorFixture::SetUp();
        }

        void TearDown() override
        {
            EditorFixture::TearDown();
            // The base teardown runs first, then the pump lets queued callbacks of deleted windows
            // finish before the next test.
            pumpFor (20);  // let the callbacks of deleted windows run out
        }

        void useLanguage (const char* tag)
        {
            const juce::String language (tag);
            // displayLanguage is a static of the editor class, so the chosen tag stays in force,
            // across tests too, until it is set again. The tag is captured by value because the
            // lambda outlives the call.
            HalvorekAudioProcessorEditor::displayLanguage = [language] { return language; };
        }

        // Calls the click handler directly rather than simulating a mouse click.
        void clickLogo() { editor->buttonClicked (&Inspect::logoButton (*editor)); }

        juce::AlertWindow* notice() { return Inspect::updateNotice (*editor).get(); }
        juce::AlertWindow* about() { return Inspect::aboutBox (*editor).get(); }

        // Presses a window button the way a user does and waits for the callback.
        void press (juce::AlertWindow& window, int result)
        {
            // An ASSERT failure returns only from this helper; the calling test carries on.
            auto* button = buttonWithResult (window, result);
            ASSERT_NE (button, nullptr);
            button->triggerClick();
            // Waits until the window hides, then pumps a little longer so its result callback
            // runs.
            ASSERT_TRUE (pumpUntil ([&] { return ! window.isVisible(); }));
            pumpFor (20);
        }

        void pressKey (juce::AlertWindow& window, int keyCode)
        {
            // Called through a Component reference, the call is virtual and reaches the window's
            // own key handling.
            static_cast<juce::Component&> (window).keyPressed (juce::KeyPress (keyCode));
            ASSERT_TRUE (pumpUntil ([&] { return ! window.isVisible(); }));
            pumpFor (20);
        }
    };

    // A language tag and whether its texts should be Japanese.
    struct LanguageCase
    {
        const char* tag;
        bool japanese;
    };

    // Only lowercase "ja" and "ja-JP" expect Japanese; uppercase, other languages and the empty
    // tag do not.
    const LanguageCase languageCases[] =
    {
        { "ja", true }, { "ja-JP", true },
        { "en-US", false }, { "zh-CN", false }, { "", false }, { "JA", false }, { "JA-jp", false },
    };
}

TEST (DialogTextsTest, EnglishAndJapanese)
{
    const auto en = DialogTexts::forLanguage ("en-US");
    EXPECT_EQ (en.aboutTitle, "About Halvorek");
    EXPECT_EQ (en.noticeTitle, "New Halvorek is released");
    EXPECT_EQ (en.noticeMessage, "Do you want to get the new version ? ");
    EXPECT_EQ (en.noticeAcceptButton, "Yes, open the webpage");
    EXPECT_EQ (en.noticeDeclineButton, "No, check later");

    const auto ja = DialogTexts::forLanguage ("ja-JP");
    EXPECT_EQ (ja.aboutTitle, utf8 (u8"Halvorekについて"));
    EXPECT_EQ (ja.noticeTitle, utf8 (u8"新しいバージョンのHalvorekがリリースされています"));
    EXPECT_EQ (ja.noticeMessage, utf8 (u8"Webサイトから新しいバージョンを入手しますか？ "));
    EXPECT_EQ (ja.noticeAcceptButton, utf8 (u8"はい"));
    EXPECT_EQ (ja.noticeDeclineButton, utf8 (u8"いいえ"));

    // Full-width question mark, then one ordinary blank.
    const auto message = ja.noticeMessage;
    // Makes sure the two indices below are valid.
    ASSERT_GE (message.length(), 2);
    EXPECT_EQ ((int) message[message.length() - 2], 0xFF1F);
    EXPECT_EQ ((int) message[message.length() - 1], 0x20);

    // Streaming the tag names the failing case.
    for (const auto& c : languageCases)
        EXPECT_EQ (DialogTexts::forLanguage (c.tag).japanese, c.japanese) << c.tag;
}

TEST (DialogTextsTest, AboutTextHasEightLines)
{
    // Built from the same constants as the text under test.
    const auto distributors = juce::String (MakerCredits::firstDistributor) + MakerCredits::distributorSeparator
                            + MakerCredits::secondDistributor;

    struct Labels { const char* soundDesign; const char* uiDesign; const char* development; const char* distribution; };

    const std::pair<const char*, Labels> languages[] =
    {
        { "en", { MakerCredits::english::soundDesign, MakerCredits::english::uiDesign,
                  MakerCredits::english::development, MakerCredits::english::distribution } },
        { "ja", { MakerCredits::japanese::soundDesign, MakerCredits::japanese::uiDesign,
                  MakerCredits::japanese::development, MakerCredits::japanese::distribution } },
    };

    for (const auto& [tag, labels] : languages)
    {
        SCOPED_TRACE (tag);
        const auto text = DialogTexts::forLanguage (tag).aboutText;
        EXPECT_FALSE (text.endsWith ("\n"));
        EXPECT_FALSE (text.containsChar ('\r'));

        // Blank lines count as tokens, so the expected eight include the two empty lines.
        const auto lines = juce::StringArray::fromTokens (text, "\n", {});
        ASSERT_EQ (lines.size(), 8);
        EXPECT_EQ (lines[0], "Version:1.0.1");
        EXPECT_EQ (lines[1], "");
        EXPECT_EQ (lines[2], utf8 (labels.soundDesign) + " : " + MakerCredits::designer);
        EXPECT_EQ (lines[3], utf8 (labels.uiDesign) + " : " + MakerCredits::designer);
        EXPECT_EQ (lines[4], utf8 (labels.development) + " : " + MakerCredits::brand);
        EXPECT_EQ (lines[5], utf8 (labels.distribution) + " : " + distributors);
        EXPECT_EQ (lines[6], "");
        EXPECT_EQ (lines[7], MakerCredits::rightsLine);
    }

    EXPECT_EQ (utf8 (MakerCredits::japanese::development), utf8 (u8"開発"));
    EXPECT_EQ (juce::String (MakerCredits::english::soundDesign), "Sound Design");
}

TEST_F (Dialogs, LogoOpensAboutBoxOrUpdateNoticeByLanguage)
{
    // One editor serves every case; the language is read again at each click.
    makeEditor();

    for (const auto& c : languageCases)
    {
        SCOPED_TRACE (c.tag);
        useLanguage (c.tag);
        // The expected texts are picked only by the flag, as "ja" or "en".
        const auto texts = DialogTexts::forLanguage (c.japanese ? "ja" : "en");

        // With no update the logo opens the about box; with one it opens the notice.
        processor->updateAvailable = false;
        clickLogo();
        ASSERT_NE (about(), nullptr);
        EXPECT_EQ (about()->getName(), texts.aboutTitle);
        EXPECT_EQ (about()->getAlertType(), juce::MessageBoxIconType::NoIcon);
        EXPECT_TRUE (about()->isVisible());
        EXPECT_TRUE (about()->isCurrentlyModal());
        {
            const auto buttons = buttonsOf (*about());
            ASSERT_EQ (buttons.size(), 1);
            // The OK text has two spaces on each side and result 1.
            EXPECT_EQ (buttons[0]->getButtonText(), "  OK  ");
            EXPECT_EQ (buttons[0]->getCommandID(), 1);
        }
        // The box is closed before the next click.
        press (*about(), 1);

        processor->updateAvailable = true;
        clickLogo();
        ASSERT_NE (notice(), nullptr);
        EXPECT_EQ (notice()->getName(), texts.noticeTitle);
        EXPECT_EQ (notice()->getAlertType(), juce::MessageBoxIconType::WarningIcon);
        EXPECT_TRUE (notice()->isCurrentlyModal());
        {
            const auto buttons = buttonsOf (*notice());
            ASSERT_EQ (buttons.size(), 2);
            EXPECT_EQ (buttons[0]->getButtonText(), texts.noticeAcceptButton);
            EXPECT_EQ (buttons[0]->getCommandID(), 1);
            EXPECT_EQ (buttons[1]->getButtonText(), texts.noticeDeclineButton);
            EXPECT_EQ (buttons[1]->getCommandID(), 2);
        }
        // Result 1 is the accept button, so each round also opens the web page.
        press (*notice(), 1);
    }
}

TEST_F (Dialogs, BadgeClickActsLikeTheLogo)
{
    auto& e = makeEditor();
    processor->updateAvailable = true;
    // The badge goes through the same handler as the logo.
    e.buttonClicked (&Inspect::notificationButton (e));
    ASSERT_NE (notice(), nullptr);
    EXPECT_TRUE (notice()->isCurrentlyModal());
    EXPECT_EQ (about(), nullptr);
}

TEST_F (Dialogs, UpdateNoticeYesOpensTheWebPageOnly)
{
    makeEditor();
    processor->updateAvailable = true;
    clickLogo();
    ASSERT_NE (notice(), nullptr);

    press (*notice(), 1);

    // Exactly one address is opened, and it is the configured page.
    ASSERT_EQ (openedAddresses.size(), 1);
    EXPECT_EQ (openedAddresses[0], juce::String (halvorek::settings::webPage));
    EXPECT_TRUE (openedAddresses[0].startsWith ("https://"));
    EXPECT_TRUE (openedAddresses[0].endsWith ("/"));
    EXPECT_FALSE (notice()->isVisible());
    EXPECT_EQ (about(), nullptr);
    // Nothing remains on screen after Yes.
    EXPECT_EQ (visibleAlertWindows(), 0);
}

TEST_F (Dialogs, UpdateNoticeNoOrEscapeOpensTheAboutBoxWithTheClicksTexts)
{
    // Runs the same flow once with the No button and once with Escape.
    for (const bool useEscape : { false, true })
    {
        SCOPED_TRACE (useEscape ? "Escape" : "No");
        // Each round starts with a fresh editor, which is reset at the end of the round.
        makeEditor();
        processor->updateAvailable = true;

        useLanguage ("ja-JP");
        clickLogo();
        useLanguage ("en-US");  // a later change does not reach the texts of this click
        ASSERT_NE (notice(), nullptr);

        if (useEscape)
            pressKey (*notice(), juce::KeyPress::escapeKey);
        else
            press (*notice(), 2);

        // The about box appears only after the notice closes, so the test waits for it.
        ASSERT_TRUE (pumpUntil ([&] { return about() != nullptr; }));
        EXPECT_FALSE (notice()->isVisible());
        // Japanese title, although "en-US" is current by now.
        EXPECT_EQ (about()->getName(), utf8 (u8"Halvorekについて"));
        EXPECT_TRUE (about()->isCurrentlyModal());
        EXPECT_TRUE (about()->isVisible());
        EXPECT_TRUE (openedAddresses.isEmpty());

        press (*about(), 1);
        // Resetting here lets the next round's makeEditor start over.
        editor.reset();
    }
}

TEST_F (Dialogs, AboutBoxClosesByOkReturnAndEscape)
{
    makeEditor();

    for (const int way : { 0, 1, 2 })
    {
        SCOPED_TRACE (way);
        // A SafePointer turns null once its window is deleted; on the first round it starts null.
        juce::Component::SafePointer<juce::AlertWindow> previous (about());

        clickLogo();
        ASSERT_NE (about(), nullptr);
        juce::AlertWindow& box = *about();

        // A new window each time; the old one is deleted and never shows again.
        EXPECT_NE (&box, previous.getComponent());
        // From the second round on, this shows that the earlier box was deleted when the new one
        // was made.
        EXPECT_EQ (previous.getComponent(), nullptr);

        // 0 presses OK, 1 sends Return, 2 sends Escape.
        if (way == 0)
            press (box, 1);
        else
            pressKey (box, way == 1 ? juce::KeyPress::returnKey : juce::KeyPress::escapeKey);

        // Closing only hides the box; the editor keeps it until the next click.
        EXPECT_EQ (about(), &box);  // still owned, hidden
        EXPECT_FALSE (box.isVisible());
        EXPECT_FALSE (box.isCurrentlyModal());
        EXPECT_EQ (notice(), nullptr);
    }

    EXPECT_EQ (visibleAlertWindows(), 0);
}

TEST_F (Dialogs, NothingHappensAfterTheEditorIsGone)
{
    makeEditor();
    processor->updateAvailable = true;
    clickLogo();
    juce::Component::SafePointer<juce::AlertWindow> window (notice());
    ASSERT_NE (window.getComponent(), nullptr);
    ASSERT_TRUE (window->isCurrentlyModal());

    editor.reset();  // the host closes the plug-in window

    // Deleting the editor deleted its notice too.
    EXPECT_EQ (window.getComponent(), nullptr);
    pumpFor (100);  // the deleted window's callback arrives with 0 and does nothing
    EXPECT_EQ (visibleAlertWindows(), 0);
    EXPECT_TRUE (openedAddresses.isEmpty());
    // JUCE's manager holds no modal component any more.
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

TEST_F (Dialogs, TimerShowsTheBadgeOnlyWhileShowing)
{
    auto& e = makeEditor();
    auto& badge = Inspect::notificationButton (e);
    processor->updateAvailable = true;

    // Not on screen: the tick does nothing.
    e.timerCallback();
    // With the editor hidden, the badge stays hidden even though an update is available.
    EXPECT_FALSE (badge.isVisible());

    // On the desktop the editor is showing, so the running timer can act.
    e.addToDesktop (0);
    e.setVisible (true);
    ASSERT_TRUE (e.isShowing());

    // The running timer shows the badge within a few ticks.
    ASSERT_TRUE (pumpUntil ([&] { return badge.isVisible(); }, 1000));

    // Direct calls to timerCallback test each branch without waiting for the timer.
    processor->updateAvailable = false;
    e.timerCallback();
    EXPECT_FALSE (badge.isVisible());

    processor->updateAvailable = true;
    // Hidden again: even with an update, the tick hides the badge.
    e.setVisible (false);
    e.timerCallback();
    EXPECT_FALSE (badge.isVisible());

    e.setVisible (true);
    e.timerCallback();
    EXPECT_TRUE (badge.isVisible());

    // Removed from the desktop before the fixture tears down.
    e.removeFromDesktop();
}

TEST_F (Dialogs, SavesPicturesOfTheWindows)
{
    makeEditor();

    // Each language gives one picture of the notice and one of the about box.
    for (const char* tag : { "en-US", "ja-JP" })
    {
        useLanguage (tag);

        processor->updateAvailable = true;
        clickLogo();
        // Snapshot of the whole window with its children at scale 1, for example
        // update_notice_en-US.png.
        savePng (notice()->createComponentSnapshot (notice()->getLocalBounds(), true, 1.0f),
                 juce::String ("update_notice_") + tag + ".png");
        // No leads to the about box, which is pictured next.
        press (*notice(), 2);

        ASSERT_NE (about(), nullptr);
        savePng (about()->createComponentSnapshot (about()->getLocalBounds(), true, 1.0f),
                 juce::String ("about_box_") + tag + ".png");
        press (*about(), 1);
    }
}
