#include "EditorTestSupport.h"

#include "DialogTexts.h"

#include <map>
#include <set>

using namespace editortest;

// The Japanese About box and update notice must be drawn with real glyphs:
// neither invisible (a default typeface that resolves to nothing) nor as the
// missing-glyph box (no font with Japanese coverage). The check compares
// renderings with each other, never with stored pictures.
namespace
{
    // A private-use code point that no font draws: what a missing glyph looks like.
    constexpr juce::juce_wchar noFontCharacter = 0x10FFFD;

    bool isAscii (juce::juce_wchar c) { return c < 0x80; }

    juce::StringArray japaneseDialogStrings()
    {
        const auto ja = DialogTexts::forLanguage ("ja-JP");
        return { ja.aboutTitle, ja.aboutText, ja.noticeTitle, ja.noticeMessage,
                 ja.noticeAcceptButton, ja.noticeDeclineButton };
    }

    std::set<juce::juce_wchar> charactersOf (const juce::StringArray& strings)
    {
        std::set<juce::juce_wchar> characters;
        for (const auto& s : strings)
            for (const auto c : s)
                if (! juce::CharacterFunctions::isWhitespace (c))
                    characters.insert (c);
        return characters;
    }

    // One character in the default font, black on white, as the windows draw text.
    juce::Image renderCharacter (juce::juce_wchar c)
    {
        juce::Image image (juce::Image::RGB, 40, 40, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::white);
        g.setColour (juce::Colours::black);
        g.setFont (juce::Font (juce::FontOptions (24.0f)));
        g.drawText (juce::String::charToString (c), image.getBounds(), juce::Justification::centred, false);
        return image;
    }

    int inkOf (const juce::Image& image)
    {
        int ink = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getBrightness() < 0.9f)
                    ++ink;
        return ink;
    }

    bool renderedDifferently (const juce::Image& a, const juce::Image& b)
    {
        return a.getBounds() != b.getBounds() || countDifferences (a, b) > 0;
    }

    juce::String hex (juce::juce_wchar c) { return "U+" + juce::String::toHexString ((int) c).toUpperCase(); }

    // Replaces every non-ASCII character through the map, leaving the Latin text as it is.
    juce::String replaced (const juce::String& s, const std::map<juce::juce_wchar, juce::juce_wchar>& map)
    {
        juce::String out;
        for (const auto c : s)
            out += juce::String::charToString (isAscii (c) ? c : map.at (c));
        return out;
    }

    DialogTexts replaced (DialogTexts texts, const std::map<juce::juce_wchar, juce::juce_wchar>& map)
    {
        for (auto* s : { &texts.aboutTitle, &texts.aboutText, &texts.noticeTitle, &texts.noticeMessage,
                         &texts.noticeAcceptButton, &texts.noticeDeclineButton })
            *s = replaced (*s, map);
        return texts;
    }

    // Each Japanese character becomes the next one of the texts: a different
    // Japanese string of the same full-width layout.
    std::map<juce::juce_wchar, juce::juce_wchar> shiftedJapanese()
    {
        std::vector<juce::juce_wchar> japanese;
        for (const auto c : charactersOf (japaneseDialogStrings()))
            if (! isAscii (c))
                japanese.push_back (c);

        std::map<juce::juce_wchar, juce::juce_wchar> map;
        for (size_t i = 0; i < japanese.size(); ++i)
            map[japanese[i]] = japanese[(i + 1) % japanese.size()];
        return map;
    }

    // Each Japanese character becomes one that no font has.
    std::map<juce::juce_wchar, juce::juce_wchar> missingGlyphs()
    {
        auto map = shiftedJapanese();
        for (auto& entry : map)
            entry.second = noFontCharacter;
        return map;
    }

    class JapaneseText : public EditorFixture
    {
    protected:
        void SetUp() override
        {
            EditorFixture::SetUp();
            HalvorekAudioProcessorEditor::displayLanguage = [] { return juce::String ("ja-JP"); };
        }

        void TearDown() override
        {
            EditorFixture::TearDown();
            pumpFor (20);  // let the callbacks of deleted windows run out
        }

        // Painted onto a cleared image: a window snapshot leaves the pixels
        // outside its rounded corners as they were.
        static juce::Image snapshot (juce::Component& c)
        {
            juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
            juce::Graphics g (image);
            c.paintEntireComponent (g, true);
            return image;
        }
    };
}

TEST_F (JapaneseText, EveryCharacterOfTheDialogsAndCaptionsHasAGlyph)
{
    processor->coverShown = false;  // the captions and value boxes in the picture
    auto& e = makeEditor();         // sets the default typeface for a Japanese display language
    savePng (render (e), "editor_japanese.png");

    auto strings = japaneseDialogStrings();
    for (auto* caption : Inspect::knobCaptions (e))
        strings.add (caption->getText());

    const auto missing = renderCharacter (noFontCharacter);
    std::map<juce::juce_wchar, juce::Image> japanese;

    for (const auto c : charactersOf (strings))
    {
        SCOPED_TRACE (hex (c).toStdString());
        const auto image = renderCharacter (c);
        EXPECT_GT (inkOf (image), 0);
        EXPECT_GT (countDifferences (image, missing), 0) << "drawn as a missing glyph";

        if (! isAscii (c))
            japanese[c] = image;
    }

    ASSERT_GE (japanese.size(), 30u);

    // Missing-glyph boxes would all look alike; real glyphs never do.
    for (auto a = japanese.begin(); a != japanese.end(); ++a)
        for (auto b = std::next (a); b != japanese.end(); ++b)
            EXPECT_GT (countDifferences (a->second, b->second), 0) << hex (a->first) << " and " << hex (b->first);
}

TEST_F (JapaneseText, AboutBoxAndUpdateNoticeDrawTheirJapaneseGlyphs)
{
    if (! haveDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    auto& e = makeEditor();
    const auto ja = DialogTexts::forLanguage ("ja-JP");

    // The windows as a logo click opens them.
    processor->updateAvailable = false;
    e.buttonClicked (&Inspect::logoButton (e));
    ASSERT_NE (Inspect::aboutBox (e), nullptr);
    ASSERT_EQ (Inspect::aboutBox (e)->getName(), ja.aboutTitle);
    const auto about = snapshot (*Inspect::aboutBox (e));
    savePng (about, "japanese_about_box.png");

    processor->updateAvailable = true;
    e.buttonClicked (&Inspect::logoButton (e));
    ASSERT_NE (Inspect::updateNotice (e), nullptr);
    ASSERT_EQ (Inspect::updateNotice (e)->getName(), ja.noticeTitle);
    const auto notice = snapshot (*Inspect::updateNotice (e));
    savePng (notice, "japanese_update_notice.png");

    // The same windows with other Japanese characters, and with characters no font has.
    const std::pair<const char*, std::map<juce::juce_wchar, juce::juce_wchar>> twins[] =
    {
        { "other Japanese characters", shiftedJapanese() },
        { "missing glyphs", missingGlyphs() },
    };

    for (const auto& [what, map] : twins)
    {
        SCOPED_TRACE (what);
        const auto texts = replaced (ja, map);

        Inspect::showAboutBox (e, texts.aboutTitle, texts.aboutText);
        EXPECT_TRUE (renderedDifferently (about, snapshot (*Inspect::aboutBox (e))));

        Inspect::showUpdateNotice (e, texts);
        EXPECT_TRUE (renderedDifferently (notice, snapshot (*Inspect::updateNotice (e))));
    }
}
