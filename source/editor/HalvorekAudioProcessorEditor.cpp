/*
 * Builds and runs the plug-in window. The constructor makes one knob and caption per knobRows
 * entry, each bound to its parameter through an attachment, and one preset button per preset table
 * entry. It sets the size last, so resized lays out children that already exist. A 50 ms timer
 * shows the update badge from the processor's flag and repaints; paint reads the power button and
 * the preset parameter to draw the lamp and the highlighted preset. The logo and the badge open
 * the update notice or the About box, whose modal callbacks reach the editor only through a safe
 * pointer.
 */
#include "HalvorekAudioProcessorEditor.h"

#include "BuildSettings.h"
#include "DialogTexts.h"
#include "EditorImages.h"
#include "PresetTable.h"

#include <cmath>

namespace
{
    // One knob to build: the parameter ID its attachment binds to, and the caption placed above
    // it.
    struct KnobRow
    {
        const char* parameterID;
        const char* caption;
    };

    // The order here is the layout order: entry i goes to column i % 6 and row i / 6 in resized,
    // so these 17 entries fill rows of 6, 6 and 5.
    constexpr KnobRow knobRows[] =
    {
        { "drive",    "Drive (dB)" },
        { "trim",     "Output Trim (dB)" },
        { "substeps", "Substeps" },
        { "N1",       "N1" },
        { "N2",       "N2" },
        { "R1",       "R1" },
        { "R2",       "R2" },
        { "Lsig1",    "Lsig1(H)" },
        { "Lsig2",    "Lsig2(H)" },
        { "RL",       "RL(ohm)" },
        { "Ac",       "Area(m^2)" },
        { "lc",       "Path(m)" },
        { "Ms",       "Ms(A/m)" },
        { "a_ja",     "a(A/m)" },
        { "k_ja",     "k(A/m)" },
        { "c_rev",    "c" },
        { "alpha",    "alpha" },
    };

    // The background is drawn unscaled at the origin, so the fixed areas below are in these pixel
    // coordinates.
    constexpr int editorWidth = 780;
    constexpr int editorHeight = 500;
    constexpr int knobColumns = 6;

    // Besides placing the preset buttons, presetRow gives the size of one frame of the preset
    // strip image, which paint steps through by its height.
    const juce::Rectangle<int> presetRow { 17, 68, 741, 40 };
    const juce::Rectangle<int> logoArea { 635, 12, 120, 55 };
    const juce::Rectangle<int> coverArea { 0, 111, 780, 389 };
    const juce::Rectangle<int> closeArea { 608, 350, 130, 109 };
    const juce::Rectangle<int> powerArea { 26, 23, 34, 34 };
    const juce::Rectangle<int> badgeArea { 635, 12, 24, 24 };

    // Keeps widths and heights at zero or above, so a window smaller than the margins gives empty
    // bounds rather than negative ones.
    int max0 (int value) { return juce::jmax (value, 0); }

    // Uses the replaceable hook when it holds a function, and the system language when the hook
    // has been cleared.
    juce::String currentDisplayLanguage()
    {
        if (HalvorekAudioProcessorEditor::displayLanguage)
            return HalvorekAudioProcessorEditor::displayLanguage();

        return juce::SystemStats::getDisplayLanguage();
    }

    // Every face and text colour becomes fully transparent, so the button still takes clicks while
    // the background painted underneath shows through.
    void makeButtonFaceTransparent (juce::Button& button)
    {
        const auto none = juce::Colour (0x00000000);
        button.setColour (juce::TextButton::buttonColourId, none);
        button.setColour (juce::TextButton::buttonOnColourId, none);
        button.setColour (juce::TextButton::textColourOffId, none);
        button.setColour (juce::TextButton::textColourOnId, none);
        button.setColour (juce::ComboBox::outlineColourId, none);
    }
}

std::function<juce::String()> HalvorekAudioProcessorEditor::displayLanguage = []
{
    return juce::SystemStats::getDisplayLanguage();
};

std::function<void (const juce::URL&)> HalvorekAudioProcessorEditor::openInBrowser = [] (const juce::URL& url)
{
    url.launchInDefaultBrowser();
};

//==============================================================================
HalvorekAudioProcessorEditor::HalvorekAudioProcessorEditor (HalvorekAudioProcessor& p)
    : AudioProcessorEditor (p),
      audioProcessor (p)
{
    applyDisplayTypeface();

    // Must exist before addKnob runs, because each knob is pointed at it there.
    knobLookAndFeel = std::make_unique<CustomLookAndFeel_KnobSlider>();
    applyKnobColours (*knobLookAndFeel);

    for (const auto& row : knobRows)
        addKnob (row.parameterID, row.caption);

    // Each button is an invisible hit area over the preset strip; paint draws the highlight, so
    // clicks do not toggle state. The index is captured by value, so each button reports its own
    // entry.
    for (int i = 0; i < presetCount; ++i)
    {
        auto* button = new juce::TextButton (PresetTable[i].name);
        makeButtonFaceTransparent (*button);
        button->setOpaque (false);
        button->setWantsKeyboardFocus (false);
        button->setClickingTogglesState (false);
        button->onClick = [this, i] { presetButtonClicked (i); };
        addAndMakeVisible (button);
        presetButtons.add (button);
    }

    addAndMakeVisible (powerButton);
    powerButton.setButtonText ("POWER");
    powerButton.setClickingTogglesState (true);
    powerButton.setToggleState (true, juce::dontSendNotification);
    makeButtonFaceTransparent (powerButton);
    powerButton.setWantsKeyboardFocus (false);
    powerButton.setOpaque (false);
    // The attachment, made after the setup above, drives the toggle state from the "power"
    // parameter, so the true set above holds only until it does.
    powerAttachment = std::make_unique<ButtonAttachment> (audioProcessor.parameters, "power", powerButton);

    const auto transparent = juce::Colour (0x00000000);

    addAndMakeVisible (notificationButton);
    notificationLookAndFeel = std::make_unique<CustomLookAndFeel_NoticationBtn>();
    notificationButton.setLookAndFeel (notificationLookAndFeel.get());
    notificationButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    notificationButton.setToggleState (true, juce::dontSendNotification);
    notificationButton.addListener (this);
    // Stays hidden until timerCallback sees the processor's update flag.
    notificationButton.setVisible (false);
    const auto lamp = EditorImages::lampImage();
    // The same lamp image at full opacity for normal, hover and pressed, without resizing the
    // button or rescaling the image.
    notificationButton.setImages (false, false, false,
                                  lamp, 1.0f, transparent,
                                  lamp, 1.0f, transparent,
                                  lamp, 1.0f, transparent,
                                  0.0f);

    logoButton.setName ("logo");
    addAndMakeVisible (logoButton);
    logoButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    logoButton.addListener (this);
    logoButton.setWantsKeyboardFocus (false);

    coverButton.setName ("cover");
    coverButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    coverButton.addListener (this);
    const auto cover = EditorImages::coverImage();
    // Unlike the lamp, the cover is rescaled to the button with its proportions kept, and drawn at
    // 95% opacity while pressed.
    coverButton.setImages (false, true, true,
                           cover, 1.0f, transparent,
                           cover, 1.0f, transparent,
                           cover, 0.95f, transparent,
                           0.0f);
    coverButton.setWantsKeyboardFocus (false);
    addAndMakeVisible (coverButton);

    closeButton.setName ("close");
    addAndMakeVisible (closeButton);
    closeButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    closeButton.addListener (this);
    closeButton.setWantsKeyboardFocus (false);

    // setSize runs resized, which walks knobs and presetButtons, so every child has to exist by
    // this point.
    setSize (editorWidth, editorHeight);

    // Polls 20 times a second; see timerCallback.
    startTimer (50);
}

HalvorekAudioProcessorEditor::~HalvorekAudioProcessorEditor()
{
    // Stops the polling first; the Timer base would only stop it after every member is gone.
    stopTimer();

    // Detaches the knobs from their look-and-feel before any member is destroyed, so no slider
    // still refers to it when it goes.
    for (auto* knob : knobs)
        knob->setLookAndFeel (nullptr);

    // notificationLookAndFeel is declared after the button and is destroyed before it; clearing it
    // here keeps the button from pointing at a freed look-and-feel.
    notificationButton.setLookAndFeel (nullptr);

    // The members go in reverse order of declaration: the dialogs first, the
    // attachments before their controls, the knob look-and-feel last.
}

//==============================================================================
juce::String HalvorekAudioProcessorEditor::typefaceForLanguage (const juce::String& languageTag)
{
    // A prefix match on the tag: "zh-CN" and "zh-TW" both give the Chinese face, "ja-JP" the
    // Japanese one, and "en-US" an empty string.
    if (languageTag.startsWith ("zh"))
        return "Microsoft YaHei UI";

    if (languageTag.startsWith ("ja"))
        return "Meiryo UI";

    return {};
}

void HalvorekAudioProcessorEditor::applyDisplayTypeface()
{
    const auto typeface = typefaceForLanguage (currentDisplayLanguage());

    if (typeface.isEmpty())
        return;

    // On Linux the framework resolves a family the system lacks to no typeface
    // at all, and its font fallback starts from the typeface it has, so every
    // text in the default font would vanish. Keep the framework's font then;
    // its fallback finds the glyphs that font lacks.
    if (! juce::Font::findAllTypefaceNames().contains (typeface))
        return;

    // This changes the process-wide default look-and-feel, so every component that uses it gets
    // the typeface, not only this editor.
    juce::Desktop::getInstance().getDefaultLookAndFeel().setDefaultSansSerifTypefaceName (typeface);
}

void HalvorekAudioProcessorEditor::addKnob (const juce::String& parameterID, const juce::String& caption)
{
    // The slider, its caption and its attachment go into three arrays at the same index; resized
    // relies on this to pair each caption with its knob.
    auto* knob = new juce::Slider();
    knob->setLookAndFeel (knobLookAndFeel.get());
    knob->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    // The value box sits below the knob at 82 by 30 pixels, and it is editable because read-only
    // is false.
    knob->setTextBoxStyle (juce::Slider::TextBoxBelow, false, 82, 30);
    addAndMakeVisible (knob);
    knobs.add (knob);

    auto* label = new juce::Label ({}, caption);
    label->setJustificationType (juce::Justification::centred);
    addAndMakeVisible (label);
    knobCaptions.add (label);

    // The attachment is made last, once the slider exists, and takes the slider's range and value
    // from the parameter. knobAttachments is declared after knobs, so it is destroyed first and
    // never outlives its slider.
    knobAttachments.add (new SliderAttachment (audioProcessor.parameters, parameterID, *knob));
}

void HalvorekAudioProcessorEditor::applyKnobColours (juce::LookAndFeel& lookAndFeel)
{
    lookAndFeel.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0xFFFF0000));
    lookAndFeel.setColour (juce::Slider::thumbColourId, juce::Colour (0xFFF2F2F2));
    lookAndFeel.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00FFFFFF));
    lookAndFeel.setColour (juce::Slider::trackColourId, juce::Colour (0xFF000000));
    lookAndFeel.setColour (juce::TextButton::buttonColourId, juce::Colour (0xFFFFFFFF));
    lookAndFeel.setColour (juce::TextButton::textColourOffId, juce::Colour (0xFFFF0000));
    // These two read the colours set just above, so an on button swaps the off state's face and
    // text colours; they must stay after those two lines.
    lookAndFeel.setColour (juce::TextButton::buttonOnColourId, lookAndFeel.findColour (juce::TextButton::textColourOffId));
    lookAndFeel.setColour (juce::TextButton::textColourOnId, lookAndFeel.findColour (juce::TextButton::buttonColourId));
}

void HalvorekAudioProcessorEditor::presetButtonClicked (int index)
{
    // Nothing happens if "preset" is missing or is not a choice parameter.
    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (audioProcessor.parameters.getParameter ("preset"));
    if (choice == nullptr)
        return;

    // Maps the index to the 0 to 1 scale through the choice's range: with six choices (range 0 to
    // 5), index 2 gives 0.4. setValueNotifyingHost then lets the host record the change.
    const float value = choice->getNormalisableRange().convertTo0to1 ((float) index);
    choice->setValueNotifyingHost (value);
}

//==============================================================================
void HalvorekAudioProcessorEditor::resized()
{
    // Insets the area by 20 pixels and keeps a top band of at most 100. At 780 by 500 this gives W
    // 760, H 480, top 100 and H2 380.
    const int W = max0 (getWidth() - 20);
    const int H = max0 (getHeight() - 20);
    const int top = juce::jmin (H, 100);
    const int H2 = H - top;

    {
        const int n = presetButtons.size();
        // Preset buttons use the fixed presetRow, not W. With six buttons the step is 741 / 6 =
        // 123, so they take 738 pixels and leave 3 over. jmax avoids division by zero, jmin keeps
        // the last button inside the row, and each button is inset 2 pixels on every side.
        const int step = presetRow.getWidth() / juce::jmax (1, n);
        int x = presetRow.getX();
        int left = presetRow.getWidth();

        for (auto* button : presetButtons)
        {
            const int w = juce::jmin (left, step);
            button->setBounds (x + 2, presetRow.getY() + 2, max0 (w - 4), presetRow.getHeight() - 4);
            x += w;
            left -= w;
        }
    }

    {
        // At the default size: colW = 748 / 6 = 124, rows = ceil(17 / 6) = 3, rowH = 368 / 3 =
        // 122, cellW 108, cellH 106, capH 20 and knobH 86.
        const int colW = max0 (W - 12) / knobColumns;
        const int rows = (int) std::ceil ((double) knobs.size() / (double) knobColumns);
        int rowH = max0 (H2 - 12);
        // With no knobs, rows is 0 and the division is skipped.
        if (rows > 0)
            rowH /= rows;

        const int cellW = max0 (colW - 16);
        const int cellH = max0 (rowH - 16);
        const int capH = juce::jmin (cellH, 20);
        const int knobH = cellH - capH;

        for (int i = 0; i < knobs.size(); ++i)
        {
            const int col = i % knobColumns;
            const int row = i / knobColumns;
            const int x = 24 + colW * col;

            // The caption fills the top of the cell and the knob sits under it; the first row
            // starts at y = 124, and each later row starts 122 pixels lower.
            knobCaptions[i]->setBounds (x, top + 24 + rowH * row, cellW, capH);
            knobs[i]->setBounds (x, top + 24 + capH + rowH * row, cellW, knobH);
        }
    }

    logoButton.setBounds (logoArea);

    // coverShown lives in the processor, so it outlasts this editor; only one of cover and close
    // is visible at a time.
    if (audioProcessor.coverShown)
    {
        coverButton.setBounds (coverArea);
        coverButton.setVisible (true);
        closeButton.setVisible (false);
    }
    else
    {
        closeButton.setBounds (closeArea);
        closeButton.setVisible (true);
        coverButton.setVisible (false);
    }

    powerButton.setBounds (powerArea);
    notificationButton.setBounds (badgeArea);
}

void HalvorekAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF000000));
    g.drawImageAt (EditorImages::backgroundImage(), 0, 0);

    // With the power off, only the background is drawn: no lamp and no preset highlight.
    if (! powerButton.getToggleState())
        return;

    // Copies the top-left 34 by 34 pixels of the lamp image into powerArea, unscaled.
    g.drawImage (EditorImages::lampImage(),
                 powerArea.getX(), powerArea.getY(), powerArea.getWidth(), powerArea.getHeight(),
                 0, 0, powerArea.getWidth(), powerArea.getHeight());

    // Falls back to 0 if the preset parameter is missing.
    int index = 0;
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (audioProcessor.parameters.getParameter ("preset")))
        index = choice->getIndex();

    // The strip stacks one 741 by 40 frame per preset vertically; index 3 reads rows 120 to 159
    // and draws them over the preset row.
    g.drawImage (EditorImages::presetStripImage(),
                 presetRow.getX(), presetRow.getY(), presetRow.getWidth(), presetRow.getHeight(),
                 0, presetRow.getHeight() * index, presetRow.getWidth(), presetRow.getHeight());
}

void HalvorekAudioProcessorEditor::timerCallback()
{
    // Skips the work while the window is not on screen.
    if (! isShowing())
        return;

    // Repainting on every tick is how power and preset changes made by the host show up, since
    // paint reads them directly.
    notificationButton.setVisible (audioProcessor.updateAvailable.load());
    repaint();
}

//==============================================================================
void HalvorekAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    if (button == &logoButton || button == &notificationButton)
    {
        // The texts are built on every click, so a changed display language shows in the next
        // dialog.
        const auto texts = DialogTexts::forLanguage (currentDisplayLanguage());

        // While an update is available, the logo and badge open the notice, and the About box can
        // follow from there.
        if (audioProcessor.updateAvailable.load())
            showUpdateNotice (texts);
        else
            showAboutBox (texts.aboutTitle, texts.aboutText);
    }
    else if (button == &coverButton || button == &closeButton)
    {
        // Flips the shared flag and lays out again at once, which swaps the cover and the close
        // button.
        audioProcessor.coverShown = ! audioProcessor.coverShown;
        resized();
    }
}

void HalvorekAudioProcessorEditor::showUpdateNotice (const DialogTexts& texts)
{
    // reset deletes any notice still held from an earlier click before the new one takes its
    // place.
    updateNotice.reset (new juce::AlertWindow (texts.noticeTitle, texts.noticeMessage,
                                               juce::MessageBoxIconType::WarningIcon, nullptr));

    // Result codes are 1 for accept and 2 for decline; updateNoticeFinished branches on them.
    updateNotice->addButton (texts.noticeAcceptButton, 1);
    updateNotice->addButton (texts.noticeDeclineButton, 2);

    // The callback keeps a safe pointer and copies of the About texts, because texts is a
    // reference that does not outlive this call and the editor may close while the notice is open.
    auto callback = [editor = SafeEditor (this), aboutTitle = texts.aboutTitle, aboutText = texts.aboutText] (int result)
    {
        updateNoticeFinished (result, editor, aboutTitle, aboutText);
    };

    // The window is not deleted when dismissed: updateNotice owns it, and the finished handler
    // only hides it.
    updateNotice->enterModalState (true, juce::ModalCallbackFunction::create (std::move (callback)), false);
    updateNotice->grabKeyboardFocus();
}

void HalvorekAudioProcessorEditor::showAboutBox (const juce::String& title, const juce::String& text)
{
    // Replaces any earlier About box; the message is set after the button is added.
    aboutBox.reset (new juce::AlertWindow (title, {}, juce::MessageBoxIconType::NoIcon, nullptr));

    aboutBox->addButton ("  OK  ", 1);
    aboutBox->setMessage (text);

    auto callback = [editor = SafeEditor (this)] (int result) { aboutBoxFinished (result, editor); };

    aboutBox->enterModalState (true, juce::ModalCallbackFunction::create (std::move (callback)), false);
    aboutBox->grabKeyboardFocus();
}

void HalvorekAudioProcessorEditor::updateNoticeFinished (int result, SafeEditor editor,
                                                         const juce::String& aboutTitle, const juce::String& aboutText)
{
    // A null pointer means the editor closed while the dialog was open, so there is nothing to
    // hide or show.
    if (editor == nullptr)
        return;

    if (auto* notice = editor->updateNotice.get())
    {
        notice->exitModalState (result);
        notice->setVisible (false);
    }

    // Only result 1 opens the web page; any other result, decline included, goes on to the About
    // box.
    if (result == 1)
    {
        // Skipped when the hook has been cleared.
        if (openInBrowser)
            openInBrowser (juce::URL (halvorek::settings::webPage));
        return;
    }

    editor->showAboutBox (aboutTitle, aboutText);
}

void HalvorekAudioProcessorEditor::aboutBoxFinished (int result, SafeEditor editor)
{
    if (editor == nullptr)
        return;

    // The box is hidden but stays owned by aboutBox until the next showAboutBox call or the
    // destructor.
    if (auto* box = editor->aboutBox.get())
    {
        box->exitModalState (result);
        box->setVisible (false);
    }
}
