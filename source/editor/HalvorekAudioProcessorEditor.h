#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "CustomLookAndFeel_KnobSlider.h"
#include "CustomLookAndFeel_NoticationBtn.h"
#include "HalvorekAudioProcessor.h"

#include <functional>
#include <memory>

struct DialogTexts;

// The plug-in window: 17 filmstrip knobs, six preset buttons, a power button,
// the cover picture, the update badge, the About box and the update notice.
class HalvorekAudioProcessorEditor : public juce::AudioProcessorEditor,
                                     public juce::Timer,
                                     public juce::Button::Listener
{
public:
    explicit HalvorekAudioProcessorEditor (HalvorekAudioProcessor&);
    ~HalvorekAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    void timerCallback() override;

    void buttonClicked (juce::Button*) override;

    // The user's display language tag; SystemStats::getDisplayLanguage unless
    // replaced (asked each time it is needed).
    static std::function<juce::String()> displayLanguage;

    // Opens an address in the default browser; URL::launchInDefaultBrowser
    // unless replaced.
    static std::function<void (const juce::URL&)> openInBrowser;

    // The default sans-serif typeface chosen for a display language tag, or
    // an empty string to keep the framework's.
    static juce::String typefaceForLanguage (const juce::String& languageTag);

private:
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    using SafeEditor = juce::Component::SafePointer<HalvorekAudioProcessorEditor>;

    void applyDisplayTypeface();
    void addKnob (const juce::String& parameterID, const juce::String& caption);
    static void applyKnobColours (juce::LookAndFeel& lookAndFeel);
    void presetButtonClicked (int index);

    void showUpdateNotice (const DialogTexts& texts);
    void showAboutBox (const juce::String& title, const juce::String& text);

    static void updateNoticeFinished (int result, SafeEditor editor,
                                      const juce::String& aboutTitle, const juce::String& aboutText);
    static void aboutBoxFinished (int result, SafeEditor editor);

    HalvorekAudioProcessor& audioProcessor;

    std::unique_ptr<CustomLookAndFeel_KnobSlider> knobLookAndFeel;
    juce::OwnedArray<juce::Slider> knobs;
    juce::OwnedArray<juce::Label> knobCaptions;
    juce::OwnedArray<SliderAttachment> knobAttachments;

    juce::OwnedArray<juce::TextButton> presetButtons;

    juce::ImageButton logoButton;
    juce::ImageButton coverButton;
    juce::ImageButton closeButton;

    juce::TextButton powerButton;
    std::unique_ptr<ButtonAttachment> powerAttachment;

    juce::ImageButton notificationButton;
    std::unique_ptr<CustomLookAndFeel_NoticationBtn> notificationLookAndFeel;

    std::unique_ptr<juce::AlertWindow> updateNotice;
    std::unique_ptr<juce::AlertWindow> aboutBox;

    friend struct HalvorekAudioProcessorEditorInspector;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalvorekAudioProcessorEditor)
};
