/*
 * Checks a freshly built editor: its children and their back-to-front order, knobs bound to their
 * parameters with captions and a shared look-and-feel, preset buttons that write the "preset"
 * choice and report it to the host, a power button that follows the "power" parameter, an update
 * badge that starts hidden, a typeface chosen from the display language, and that the processor
 * creates and tears down this editor. Most tests build the editor through the fixture's makeEditor
 * and reach its private parts through Inspect. knobTable supplies the expected parameter ID and
 * caption for each knob slot, and HostListener records what the processor reports to a host.
 */
#include "EditorTestSupport.h"

#include "PresetTable.h"

using namespace editortest;

namespace
{
    // One expected knob: the parameter it must be attached to and the caption text shown above it.
    struct KnobCase
    {
        const char* parameterID;
        const char* caption;
    };

    // Row i describes knob i and caption i, so the order must match the order in which the editor
    // creates its knobs; the tests loop over all 17 rows.
    const KnobCase knobTable[] =
    {
        { "drive", "Drive (dB)" }, { "trim", "Output Trim (dB)" }, { "substeps", "Substeps" },
        { "N1", "N1" }, { "N2", "N2" }, { "R1", "R1" }, { "R2", "R2" },
        { "Lsig1", "Lsig1(H)" }, { "Lsig2", "Lsig2(H)" }, { "RL", "RL(ohm)" },
        { "Ac", "Area(m^2)" }, { "lc", "Path(m)" }, { "Ms", "Ms(A/m)" },
        { "a_ja", "a(A/m)" }, { "k_ja", "k(A/m)" }, { "c_rev", "c" }, { "alpha", "alpha" },
    };

    // Counts what the host hears from the processor.
    struct HostListener : public juce::AudioProcessorListener
    {
        // Keeps each reported change as (parameter index, normalised value), so a test can check
        // both how many notifications were sent and what value they carried.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            changes.add ({ index, value });
        }

        // Processor-wide changes are not counted; only parameter changes and gestures matter to
        // these tests.
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        // Begin and end both increment the same counter, so any gesture at all makes it non-zero.
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestures; }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++gestures; }

        juce::Array<std::pair<int, float>> changes;
        int gestures = 0;
    };

    using EditorConstruction = EditorFixture;
}

// Later children are drawn over earlier ones and get mouse clicks first, so the expected order
// puts the knobs and captions at the back and the cover and close area at the front.
TEST_F (EditorConstruction, ChildrenBackToFront)
{
    auto& e = makeEditor();

    // Knobs and captions alternate: knob 0, caption 0, knob 1, caption 1 and so on, followed by
    // the preset buttons and then the single buttons.
    juce::Array<juce::Component*> expected;
    for (int i = 0; i < 17; ++i)
    {
        expected.add (Inspect::knobs (e)[i]);
        expected.add (Inspect::knobCaptions (e)[i]);
    }
    for (auto* b : Inspect::presetButtons (e))
        expected.add (b);
    expected.add (&Inspect::powerButton (e));
    expected.add (&Inspect::notificationButton (e));
    expected.add (&Inspect::logoButton (e));
    expected.add (&Inspect::coverButton (e));
    expected.add (&Inspect::closeButton (e));

    // A hard assertion, so the index loop below never reads past either list.
    ASSERT_EQ (e.getNumChildComponents(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ (e.getChildComponent (i), expected[i]) << "child " << i;

    EXPECT_EQ (e.getWidth(), 780);
    EXPECT_EQ (e.isResizable(), false);
    EXPECT_EQ (Inspect::logoButton (e).getName(), "logo");
    EXPECT_EQ (Inspect::coverButton (e).getName(), "cover");
    EXPECT_EQ (Inspect::closeButton (e).getName(), "close");
    // The badge is the one button left without a name.
    EXPECT_EQ (Inspect::notificationButton (e).getName(), "");
    EXPECT_EQ (Inspect::powerButton (e).getButtonText(), "POWER");

    // Everything shows except the badge and, with the cover shown, the close area.
    for (auto* child : e.getChildren())
    {
        // The cover starts out shown, so its close area is hidden, and the badge is hidden until
        // something reveals it.
        const bool hidden = child == &Inspect::notificationButton (e) || child == &Inspect::closeButton (e);
        EXPECT_EQ (child->isVisible(), ! hidden) << child->getName();
    }

    for (auto* b : { &Inspect::logoButton (e), &Inspect::coverButton (e), &Inspect::closeButton (e) })
        EXPECT_EQ (b->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
}

TEST_F (EditorConstruction, KnobsAreBoundToTheirParametersWithCaptions)
{
    auto& e = makeEditor();
    auto& knobs = Inspect::knobs (e);
    ASSERT_EQ (knobs.size(), 17);
    ASSERT_EQ (Inspect::knobCaptions (e).size(), 17);

    // SCOPED_TRACE tags every failure with the parameter ID, because the knob index alone is hard
    // to read.
    for (int i = 0; i < 17; ++i)
    {
        SCOPED_TRACE (knobTable[i].parameterID);
        auto* knob = knobs[i];
        auto* parameter = processor->parameters.getParameter (knobTable[i].parameterID);
        ASSERT_NE (parameter, nullptr);

        EXPECT_EQ (Inspect::knobCaptions (e)[i]->getText(), knobTable[i].caption);
        EXPECT_EQ (Inspect::knobCaptions (e)[i]->getJustificationType(), juce::Justification (juce::Justification::centred));

        EXPECT_EQ (knob->getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
        EXPECT_EQ (knob->getTextBoxPosition(), juce::Slider::TextBoxBelow);
        EXPECT_EQ (knob->getTextBoxWidth(), 82);
        EXPECT_EQ (knob->getTextBoxHeight(), 30);
        EXPECT_TRUE (knob->isTextBoxEditable());
        EXPECT_EQ (&knob->getLookAndFeel(), Inspect::knobLookAndFeel (e).get());

        // Knob limits must equal the parameter's real (denormalised) range, not the 0 to 1 range.
        const auto& range = parameter->getNormalisableRange();
        EXPECT_DOUBLE_EQ (knob->getMinimum(), range.start);
        EXPECT_DOUBLE_EQ (knob->getMaximum(), range.end);

        // Parameter to knob.
        parameter->setValueNotifyingHost (0.75f);
        // The tolerance scales with the range: for a range of 0 to 100 it is 1e-4, so wide and
        // narrow ranges are held to the same relative error.
        EXPECT_NEAR (knob->getValue(), range.convertFrom0to1 (parameter->getValue()), 1e-6 * (range.end - range.start));

        // Knob to parameter.
        knob->setValue (range.start, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (parameter->getValue(), 0.0f);

        // Double-click returns the knob to the parameter's default.
        EXPECT_TRUE (knob->isDoubleClickReturnEnabled());
        EXPECT_NEAR (knob->getDoubleClickReturnValue(), range.convertFrom0to1 (parameter->getDefaultValue()),
                     1e-6 * (range.end - range.start));
    }
}

TEST_F (EditorConstruction, KnobLookAndFeelColours)
{
    auto& e = makeEditor();
    auto& lf = *Inspect::knobLookAndFeel (e);

    // Expected ARGB per colour ID; an alpha byte of 00, as for the text box outline, means the
    // outline is drawn fully transparent.
    const std::pair<int, juce::uint32> colours[] =
    {
        { juce::Slider::rotarySliderFillColourId, 0xFFFF0000 },
        { juce::Slider::thumbColourId, 0xFFF2F2F2 },
        { juce::Slider::textBoxOutlineColourId, 0x00FFFFFF },
        { juce::Slider::trackColourId, 0xFF000000 },
        { juce::TextButton::buttonColourId, 0xFFFFFFFF },
        { juce::TextButton::textColourOffId, 0xFFFF0000 },
        { juce::TextButton::buttonOnColourId, 0xFFFF0000 },
        { juce::TextButton::textColourOnId, 0xFFFFFFFF },
    };

    // The ID is printed in hex on failure so it can be matched against the colour ID constants.
    for (const auto& [id, argb] : colours)
        EXPECT_EQ (lf.findColour (id).getARGB(), argb) << std::hex << id;
}

TEST_F (EditorConstruction, PresetButtonsSetTheChoice)
{
    auto& e = makeEditor();
    auto& buttons = Inspect::presetButtons (e);
    ASSERT_EQ (buttons.size(), presetCount);

    auto* preset = dynamic_cast<juce::AudioParameterChoice*> (processor->parameters.getParameter ("preset"));
    ASSERT_NE (preset, nullptr);

    HostListener host;
    processor->addListener (&host);

    // Counts down, so each click chooses a different index from the click before it, and exactly
    // one change notification is expected per click.
    for (int i = presetCount; --i >= 0;)
    {
        SCOPED_TRACE (i);
        auto* button = buttons[i];
        EXPECT_EQ (button->getName(), PresetTable[i].name);
        EXPECT_EQ (button->getButtonText(), PresetTable[i].name);
        EXPECT_FALSE (button->getClickingTogglesState());
        EXPECT_FALSE (button->getWantsKeyboardFocus());
        EXPECT_FALSE (button->isOpaque());
        // A zero ARGB value is fully transparent, so the button draws no text or outline of its
        // own over the face behind it.
        EXPECT_EQ (button->findColour (juce::TextButton::textColourOffId).getARGB(), 0u);
        EXPECT_EQ (button->findColour (juce::ComboBox::outlineColourId).getARGB(), 0u);

        host.changes.clear();
        ASSERT_TRUE (button->onClick != nullptr);
        button->onClick();

        EXPECT_EQ (preset->getIndex(), i);
        // With six choices, index i normalises to i / 5: index 3 gives 0.6 and index 5 gives 1.0.
        EXPECT_FLOAT_EQ (static_cast<juce::AudioProcessorParameter*> (preset)->getValue(), (float) i / 5.0f);
        ASSERT_EQ (host.changes.size(), 1);
        // The notification must name the preset parameter's own index, not the button's position.
        EXPECT_EQ (host.changes[0].first, preset->getParameterIndex());
        EXPECT_FLOAT_EQ (host.changes[0].second, (float) i / 5.0f);
    }

    // "DI" is row 3: 0.6.
    buttons[3]->onClick();
    EXPECT_FLOAT_EQ (static_cast<juce::AudioProcessorParameter*> (preset)->getValue(), 0.6f);

    // The preset already chosen: same value again.
    buttons[3]->onClick();
    EXPECT_FLOAT_EQ (static_cast<juce::AudioProcessorParameter*> (preset)->getValue(), 0.6f);
    // No click during this test began or ended a gesture; the buttons set the value without a
    // begin/end pair.
    EXPECT_EQ (host.gestures, 0);

    processor->removeListener (&host);
}

TEST_F (EditorConstruction, PowerButtonFollowsThePowerParameter)
{
    // Power is set off before the editor exists, so the check shows whether the attachment
    // overrides the button's initial on state.
    setParameter (*processor, "power", 0.0f);
    auto& e = makeEditor();
    auto& power = Inspect::powerButton (e);

    // The attachment replaces the constructor's on-state at once.
    EXPECT_FALSE (power.getToggleState());
    EXPECT_TRUE (power.getClickingTogglesState());
    EXPECT_FALSE (power.getWantsKeyboardFocus());

    setParameter (*processor, "power", 1.0f);
    EXPECT_TRUE (power.getToggleState());

    // A click toggles the button and the attachment writes the parameter.
    power.triggerClick();
    // triggerClick is delivered through the message loop, so the test pumps messages until the
    // toggle lands instead of checking at once.
    ASSERT_TRUE (pumpUntil ([&] { return ! power.getToggleState(); }));
    EXPECT_FLOAT_EQ (processor->parameters.getParameter ("power")->getValue(), 0.0f);
}

TEST_F (EditorConstruction, BadgeStartsHiddenEvenWithAnUpdateKnown)
{
    // The update flag is set before construction, to show that knowing about an update is not
    // enough to make the badge visible at start.
    processor->updateAvailable = true;
    auto& e = makeEditor();
    auto& badge = Inspect::notificationButton (e);

    EXPECT_FALSE (badge.isVisible());
    EXPECT_TRUE (badge.getToggleState());
    EXPECT_EQ (&badge.getLookAndFeel(), Inspect::notificationLookAndFeel (e).get());
    EXPECT_TRUE (badge.getNormalImage().isValid());
    // The editor runs its timer at 50 ms from construction onward.
    EXPECT_TRUE (e.isTimerRunning());
    EXPECT_EQ (e.getTimerInterval(), 50);
}

TEST (EditorTypeface, ChosenByLanguagePrefix)
{
    // Matching is on a case-sensitive prefix: "zh" and "ja" with any suffix match, while
    // upper-case tags, other languages and the empty tag map to an empty name.
    const std::pair<const char*, const char*> cases[] =
    {
        { "zh-CN", "Microsoft YaHei UI" },
        { "zh-TW", "Microsoft YaHei UI" },
        { "zh", "Microsoft YaHei UI" },
        { "ja", "Meiryo UI" },
        { "ja-JP", "Meiryo UI" },
        { "ZH-CN", "" },
        { "JA", "" },
        { "en-US", "" },
        { "", "" },
    };

    for (const auto& [tag, typeface] : cases)
        EXPECT_EQ (HalvorekAudioProcessorEditor::typefaceForLanguage (tag), typeface) << tag;
}

TEST_F (EditorConstruction, ChineseOrJapaneseLanguageKeepsTextDrawable)
{
    // The Windows typeface is set only where the system has it; otherwise the
    // default font stays, and the font fallback supplies the Japanese glyphs.
    const juce::Font font (juce::FontOptions (14.0f));
    auto& lf = juce::LookAndFeel::getDefaultLookAndFeel();
    // A short Japanese string as UTF-8, used to check that glyphs come from fallback when the
    // chosen family lacks them.
    const auto japanese = juce::String (juce::CharPointer_UTF8 (u8"\u958b\u767a"));

    for (const char* tag : { "zh-CN", "ja-JP" })
    {
        SCOPED_TRACE (tag);
        const auto before = lf.getTypefaceForFont (font);
        ASSERT_NE (before, nullptr);

        // displayLanguage is a replaceable static function, so the editor built next sees this tag
        // as the system language.
        HalvorekAudioProcessorEditor::displayLanguage = [tag] { return juce::String (tag); };
        makeEditor();

        const auto family = HalvorekAudioProcessorEditor::typefaceForLanguage (tag);
        // The expected typeface name depends on whether the family is installed on the machine
        // that runs the test.
        const bool installed = juce::Font::findAllTypefaceNames().contains (family);
        const auto after = lf.getTypefaceForFont (font);
        ASSERT_NE (after, nullptr);
        EXPECT_EQ (after->getName(), installed ? family : before->getName());

        for (const auto& text : { juce::String ("Drive (dB)"), japanese })
        {
            juce::GlyphArrangement glyphs;
            glyphs.addLineOfText (font, text, 0.0f, 0.0f);
            // A non-empty bounding box means glyphs were actually laid out for the text.
            EXPECT_FALSE (glyphs.getBoundingBox (0, -1, true).isEmpty()) << text;
        }

        // The editor is destroyed before the next tag, so each construction applies only its own
        // language.
        editor.reset();
    }

    // The reason: on Linux a default typeface named after a missing family
    // resolves to no typeface, and then no text is drawn.
    juce::LookAndFeel_V4 missingFamily;
    missingFamily.setDefaultSansSerifTypefaceName ("No Such Family");
    // With LookAndFeel_V4 and a missing family, no typeface is resolved, which is the case the
    // editor must avoid.
    EXPECT_EQ (missingFamily.getTypefaceForFont (font), nullptr);
}

TEST_F (EditorConstruction, ProcessorCreatesThisEditor)
{
    ASSERT_TRUE (processor->hasEditor());
    // createEditorIfNeeded hands over ownership, so the unique_ptr deletes the editor if an
    // assertion fails early.
    std::unique_ptr<juce::AudioProcessorEditor> created (processor->createEditorIfNeeded());
    auto* e = dynamic_cast<HalvorekAudioProcessorEditor*> (created.get());
    ASSERT_NE (e, nullptr);
    EXPECT_EQ (e->getBounds(), juce::Rectangle<int> (0, 0, 780, 500));
    EXPECT_EQ (processor->getActiveEditor(), e);

    // A host tells the processor before it deletes the editor; deleting
    // through the timer or listener base runs the same teardown.
    processor->editorBeingDeleted (e);
    EXPECT_EQ (processor->getActiveEditor(), nullptr);
    // Deleting through the Timer base only reaches the editor's destructor because that base has a
    // virtual destructor; the active editor must stay null afterwards.
    juce::Timer* asTimer = static_cast<HalvorekAudioProcessorEditor*> (created.release());
    delete asTimer;
    EXPECT_EQ (processor->getActiveEditor(), nullptr);
}
