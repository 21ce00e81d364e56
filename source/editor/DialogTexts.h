#pragma once

#include <juce_core/juce_core.h>

// The texts of the About box and the update notice in one display language:
// Japanese when the language tag starts with "ja", English otherwise.
struct DialogTexts
{
    bool japanese = false;

    juce::String aboutTitle;
    juce::String aboutText;

    juce::String noticeTitle;
    juce::String noticeMessage;
    juce::String noticeAcceptButton;
    juce::String noticeDeclineButton;

    static bool isJapanese (const juce::String& languageTag);
    static DialogTexts forLanguage (const juce::String& languageTag);
};
