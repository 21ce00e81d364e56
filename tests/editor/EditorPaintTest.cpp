/*
 * Renders the editor and compares pixels with faces composed from the same images: the background,
 * the power lamp, one 40 px row of the preset strip, the cover and one 52 px frame of the knob
 * strip. expectedFace builds the header for a given power state and preset row, and
 * countDifferences over a region decides whether two renders match there. The checks include power
 * and preset changes made through parameters after the editor exists, the cover hiding the knobs,
 * and the badge drawing only inside its square.
 */
#include "EditorTestSupport.h"

using namespace editortest;

namespace
{
    using R = juce::Rectangle<int>;

    // The lamp is drawn at the power button's bounds, and the preset strip 2 px outside the preset
    // row on each side.
    const R lampArea { 26, 23, 34, 34 };
    const R presetArea { 17, 68, 741, 40 };
    const R headerArea { 0, 0, 780, 111 };
    // The cover fills everything below the 111 px header.
    const R coverArea { 0, 111, 780, 389 };

    // The editor's face as the painted layers should make it: black, the
    // background, and with power on the lamp and preset strip row.
    juce::Image expectedFace (bool powerOn, int presetRow)
    {
        auto image = blank (780, 500);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        g.drawImageAt (EditorImages::backgroundImage(), 0, 0);

        if (powerOn)
        {
            g.drawImage (EditorImages::lampImage(), 26, 23, 34, 34, 0, 0, 34, 34);
            // The strip is 240 px high, six 40 px rows; presetRow picks the source row at y = 40 *
            // presetRow.
            g.drawImage (EditorImages::presetStripImage(), 17, 68, 741, 40, 0, 40 * presetRow, 741, 40);
        }

        return image;
    }

    class EditorPaint : public EditorFixture
    {
    protected:
        // Six choices, so preset index i is written as normalised value i / 5.
        void choosePreset (int index) { setParameter (*processor, "preset", (float) index / 5.0f); }
        void setPower (bool on) { setParameter (*processor, "power", on ? 1.0f : 0.0f); }
    };
}

TEST (EditorImagesTest, SizesAndFrames)
{
    EXPECT_EQ (EditorImages::backgroundImage().getBounds(), R (0, 0, 780, 500));
    EXPECT_EQ (EditorImages::coverImage().getBounds(), R (0, 0, 780, 389));
    EXPECT_EQ (EditorImages::presetStripImage().getBounds(), R (0, 0, 741, 240));
    EXPECT_EQ (EditorImages::lampImage().getBounds(), R (0, 0, 34, 34));
    // 3380 / 52 gives 65 frames of 52 x 52 stacked vertically, frames 0 to 64.
    EXPECT_EQ (EditorImages::knobStripImage().getBounds(), R (0, 0, 52, 3380));

    // The background is opaque, while the cover has an alpha channel, so parts of what lies under
    // it can show through.
    EXPECT_FALSE (EditorImages::backgroundImage().hasAlphaChannel());
    EXPECT_TRUE (EditorImages::coverImage().hasAlphaChannel());

    // The cache hands back the same decoded picture.
    EXPECT_EQ (EditorImages::knobStripImage().getPixelData(), EditorImages::knobStripImage().getPixelData());
}

TEST_F (EditorPaint, PowerOffShowsOnlyTheBackground)
{
    setPower (false);
    auto& e = makeEditor();
    e.buttonClicked (&Inspect::coverButton (e));  // cover away, knobs in view

    // The first and last preset rows, so both ends of the strip are checked.
    for (int preset : { 0, 5 })
    {
        choosePreset (preset);
        const auto face = render (e);
        const auto background = expectedFace (false, 0);

        EXPECT_EQ (countDifferences (face, background, headerArea), 0);

        // The lit parts would differ from the background there.
        const auto lit = expectedFace (true, preset);
        // These checks show the comparison can fail: a lit lamp or strip would really differ from
        // the background in those areas.
        EXPECT_GT (countDifferences (lit, background, lampArea), 100);
        EXPECT_GT (countDifferences (lit, background, presetArea), 1000);
    }
}

TEST_F (EditorPaint, PowerOnDrawsLampAndTheChosenPresetRow)
{
    setPower (true);
    auto& e = makeEditor();

    for (int preset = 0; preset < 6; ++preset)
    {
        SCOPED_TRACE (preset);
        choosePreset (preset);
        const auto face = render (e);

        EXPECT_EQ (countDifferences (face, expectedFace (true, preset), headerArea), 0);
        EXPECT_EQ (countDifferences (face, expectedFace (true, preset), lampArea), 0);

        // Every other row must differ by more than 100 pixels, so a match identifies exactly the
        // chosen row.
        for (int other = 0; other < 6; ++other)
            if (other != preset)
                EXPECT_GT (countDifferences (face, expectedFace (true, other), presetArea), 100) << "row " << other;
    }

    // Power off again through the parameter: the lamp and strip go.
    setPower (false);
    EXPECT_EQ (countDifferences (render (e), expectedFace (false, 0), headerArea), 0);
}

TEST_F (EditorPaint, CoverLiesOverTheKnobsUntilHidden)
{
    auto& e = makeEditor();
    const auto cover = EditorImages::coverImage();

    // Only fully opaque cover pixels are compared; partly transparent pixels blend with what lies
    // under them and can't be predicted from the cover alone.
    auto opaqueCoverMismatches = [&] (const juce::Image& face, int& opaquePixels)
    {
        int mismatches = 0;
        opaquePixels = 0;

        for (int y = 0; y < cover.getHeight(); ++y)
            for (int x = 0; x < cover.getWidth(); ++x)
                if (const auto c = cover.getPixelAt (x, y); c.getAlpha() == 255)
                {
                    ++opaquePixels;
                    if (face.getPixelAt (x, coverArea.getY() + y) != c)
                        ++mismatches;
                }

        return mismatches;
    };

    int opaque = 0;
    EXPECT_EQ (opaqueCoverMismatches (render (e), opaque), 0);
    // Enough opaque pixels were compared for a zero mismatch count to mean something.
    EXPECT_GT (opaque, 10000);

    e.buttonClicked (&Inspect::coverButton (e));
    // With the cover hidden, the background and knobs show where its opaque pixels were.
    EXPECT_GT (opaqueCoverMismatches (render (e), opaque), 1000);
}

TEST_F (EditorPaint, KnobsShowTheFrameOfTheirValue)
{
    auto& e = makeEditor();
    e.buttonClicked (&Inspect::coverButton (e));

    // Spread the knobs over their travel.
    auto& knobs = Inspect::knobs (e);
    // i / 16 spreads the 17 knobs evenly, from proportion 0 for knob 0 to 1 for knob 16.
    for (int i = 0; i < knobs.size(); ++i)
        knobs[i]->setValue (knobs[i]->proportionOfLengthToValue (i / 16.0), juce::sendNotificationSync);

    const auto face = render (e);
    const auto strip = EditorImages::knobStripImage();

    for (int i = 0; i < knobs.size(); ++i)
    {
        SCOPED_TRACE (i);
        const auto knob = knobs[i]->getBounds();
        const auto sliderPos = (float) knobs[i]->valueToProportionOfLength (knobs[i]->getValue());
        // The frame is floor(position * 64), capped at 64: position 0.5 gives frame 32, and
        // position 1.0 gives 64, the last of the 65 frames.
        const int frame = juce::jmin ((int) (sliderPos * 64.0f), 64);

        // The 108 x 56 rotary area above the value box centres the frame at (28, 2).
        const R box (knob.getX() + 28, knob.getY() + 2, 52, 52);

        // The expected face is the powered header with this knob's frame drawn over the
        // background; only the knob's box is compared.
        auto expected = expectedFace (true, 0);
        {
            juce::Graphics g (expected);
            g.drawImage (strip, box.getX(), box.getY(), 52, 52, 0, 52 * frame, 52, 52);
        }

        EXPECT_EQ (countDifferences (face, expected, box), 0) << "frame " << frame;
    }
}

TEST_F (EditorPaint, BadgeIsARedDiscWithAWhiteMark)
{
    auto& e = makeEditor();
    auto& badge = Inspect::notificationButton (e);

    const auto without = render (e);
    badge.setVisible (true);
    const auto with = render (e);

    const juce::Colour red (0xFFFF0000), white (0xFFFFFFFF);
    // Offsets from the badge origin (635, 12): column 12 crosses the bar at y 8, the gap at y 15
    // and the dot at y 18, and x 4 and x 19 fall inside the disc on either side.
    EXPECT_EQ (with.getPixelAt (635 + 12, 12 + 8), white);   // bar
    EXPECT_EQ (with.getPixelAt (635 + 12, 12 + 18), white);  // dot
    EXPECT_EQ (with.getPixelAt (635 + 12, 12 + 15), red);    // gap between them
    EXPECT_EQ (with.getPixelAt (635 + 4, 12 + 12), red);
    EXPECT_EQ (with.getPixelAt (635 + 19, 12 + 12), red);

    // Nothing outside the 24-pixel square changes.
    EXPECT_EQ (countDifferences (with, without), countDifferences (with, without, R (635, 12, 24, 24)));
}

TEST_F (EditorPaint, SavesPicturesForALook)
{
    // Writes three renders to PNG files for inspection by eye; the test asserts nothing itself.
    setPower (true);
    choosePreset (3);
    auto& e = makeEditor();

    savePng (render (e), "editor_power_on_preset3_cover_shown.png");

    e.buttonClicked (&Inspect::coverButton (e));
    Inspect::notificationButton (e).setVisible (true);
    savePng (render (e), "editor_power_on_preset3_cover_hidden.png");

    setPower (false);
    savePng (render (e), "editor_power_off_cover_hidden.png");
}
