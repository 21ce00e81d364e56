/*
 * Builds the About and update-notice texts in Japanese or English, chosen from a language tag. The
 * about text has the same shape in both languages: a version line, a blank line, four credit
 * lines, a blank line and the rights line, joined by newlines. Only the credit labels and the
 * dialog strings change with the language.
 */
#include "DialogTexts.h"

#include "MakerCredits.h"

namespace
{
    // Reads the bytes as UTF-8 so the Japanese literals decode correctly instead of being treated
    // as plain characters.
    juce::String utf8 (const char* text)
    {
        return juce::String (juce::CharPointer_UTF8 (text));
    }

    juce::String creditLine (const char* label, const juce::String& names)
    {
        return utf8 (label) + MakerCredits::labelSeparator + names;
    }
}

bool DialogTexts::isJapanese (const juce::String& languageTag)
{
    // Matches any tag beginning with lowercase "ja", such as "ja-JP". Anything else, including an
    // empty tag, gives English.
    return languageTag.startsWith ("ja");
}

DialogTexts DialogTexts::forLanguage (const juce::String& languageTag)
{
    const juce::String name (JucePlugin_Name);
    const juce::String version (JucePlugin_VersionString);

    DialogTexts texts;
    texts.japanese = isJapanese (languageTag);

    const juce::String designer (MakerCredits::designer);
    const juce::String brand (MakerCredits::brand);
    // Both distributors share one credit line, joined by the separator.
    const auto distributors = juce::String (MakerCredits::firstDistributor)
                            + MakerCredits::distributorSeparator
                            + MakerCredits::secondDistributor;

    juce::StringArray lines;
    // The version line stays in English for both languages, with no space after the colon.
    lines.add ("Version:" + version);
    lines.add ({});

    if (texts.japanese)
    {
        lines.add (creditLine (MakerCredits::japanese::soundDesign, designer));
        lines.add (creditLine (MakerCredits::japanese::uiDesign, designer));
        lines.add (creditLine (MakerCredits::japanese::development, brand));
        lines.add (creditLine (MakerCredits::japanese::distribution, distributors));
    }
    else
    {
        lines.add (creditLine (MakerCredits::english::soundDesign, designer));
        lines.add (creditLine (MakerCredits::english::uiDesign, designer));
        lines.add (creditLine (MakerCredits::english::development, brand));
        lines.add (creditLine (MakerCredits::english::distribution, distributors));
    }

    lines.add ({});
    lines.add (MakerCredits::rightsLine);

    texts.aboutText = lines.joinIntoString ("\n");

    if (texts.japanese)
    {
        // In the Japanese title, the product name comes before the phrase rather than after
        // "About".
        texts.aboutTitle = name + utf8 (u8"について");
        texts.noticeTitle = utf8 (u8"新しいバージョンの") + name + utf8 (u8"がリリースされています");
        texts.noticeMessage = utf8 (u8"Webサイトから新しいバージョンを入手しますか？ ");
        texts.noticeAcceptButton = utf8 (u8"はい");
        texts.noticeDeclineButton = utf8 (u8"いいえ");
    }
    else
    {
        texts.aboutTitle = "About " + name;
        texts.noticeTitle = "New " + name + " is released";
        texts.noticeMessage = "Do you want to get the new version ? ";
        texts.noticeAcceptButton = "Yes, open the webpage";
        texts.noticeDeclineButton = "No, check later";
    }

    return texts;
}
