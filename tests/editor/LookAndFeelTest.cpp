/*
 * Checks the custom look-and-feels pixel by pixel against pictures drawn by hand. The knob
 * look-and-feel must copy exactly one 52 by 52 frame of the knob strip to the place the table
 * predicts, and must draw no text editor outline. The notification look-and-feel must draw the
 * same badge at the top left, whatever size, image, opacity or colour its button gives it. Each
 * expected picture starts as a blank transparent image of the same size, so countDifferences
 * compares like with like.
 */
#include "EditorTestSupport.h"

using namespace editortest;

namespace
{
    using R = juce::Rectangle<int>;

    // One knob drawing: the slider position and rotary area, plus where the expected frame lands
    // and the strip row it comes from.
    struct FrameCase
    {
        float sliderPos;
        R area;
        int destX, destY, sourceY;
    };

    // The expected values fit frame = sliderPos × 64, truncated and held to 0..64, with sourceY =
    // frame × 52 and the frame centred with halves truncated. For 0.5: 32 × 52 = 1664. For a 108
    // by 56 area: (108 − 52) / 2 = 28 and (56 − 52) / 2 = 2. For width 51: (51 − 52) / 2 truncates
    // to 0, so destX stays 20. For 0.0156: 0.998 truncates to frame 0.
    const FrameCase frameCases[] =
    {
        { 0.0f,    { 0, 0, 108, 56 },   28, 2, 0 },     // the editor's rotary area
        { 0.5f,    { 0, 0, 108, 56 },   28, 2, 1664 },
        { 0.999f,  { 0, 0, 108, 56 },   28, 2, 3276 },
        { 1.0f,    { 0, 0, 108, 56 },   28, 2, 3328 },
        { 1.01f,   { 0, 0, 108, 56 },   28, 2, 3328 },  // truncates to frame 64
        { 1.5f,    { 0, 0, 108, 56 },   28, 2, 3328 },  // clamped to the last frame
        { 2.0f,    { 0, 0, 108, 56 },   28, 2, 3328 },
        { 0.25f,   { 20, 30, 51, 52 },  20, 30, 832 },  // narrower than a frame
        { 0.25f,   { 20, 30, 50, 50 },  19, 29, 832 },
        { 0.0156f, { 40, 40, 52, 52 },  40, 40, 0 },    // 0.998 of frame 1
        { 0.0157f, { 40, 40, 52, 52 },  40, 40, 52 },
    };

    juce::Image drawKnob (float sliderPos, R area)
    {
        CustomLookAndFeel_KnobSlider lookAndFeel;
        juce::Slider slider;
        // A 200 by 120 canvas holds every table area, including the one-pixel-shifted comparisons.
        auto image = blank (200, 120);
        juce::Graphics g (image);
        lookAndFeel.drawRotarySlider (g, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                      sliderPos, 1.0f, 5.0f, slider);
        return image;
    }

    juce::Image drawFrame (int destX, int destY, int sourceY)
    {
        auto image = blank (200, 120);
        juce::Graphics g (image);
        // The frame is copied unscaled, since source and destination are both 52 by 52.
        g.drawImage (EditorImages::knobStripImage(), destX, destY, 52, 52, 0, sourceY, 52, 52);
        return image;
    }
}

TEST (KnobLookAndFeel, CopiesOneFrameAtItsPlace)
{
    for (const auto& c : frameCases)
    {
        SCOPED_TRACE (c.sliderPos);
        const auto drawn = drawKnob (c.sliderPos, c.area);
        EXPECT_EQ (countDifferences (drawn, drawFrame (c.destX, c.destY, c.sourceY)), 0);

        // The neighbouring frames and places would look different.
        if (c.sourceY > 0)
            EXPECT_GT (countDifferences (drawn, drawFrame (c.destX, c.destY, c.sourceY - 52)), 0);
        // 3328 is the last frame, so there is no next row to compare against.
        if (c.sourceY < 3328)
            EXPECT_GT (countDifferences (drawn, drawFrame (c.destX, c.destY, c.sourceY + 52)), 0);
        // A one-pixel shift right or up must also show, which proves the position and not only the
        // frame.
        EXPECT_GT (countDifferences (drawn, drawFrame (c.destX + 1, c.destY, c.sourceY)), 0);
        EXPECT_GT (countDifferences (drawn, drawFrame (c.destX, c.destY - 1, c.sourceY)), 0);
    }
}

TEST (KnobLookAndFeel, TextEditorOutlineDrawsNothing)
{
    CustomLookAndFeel_KnobSlider lookAndFeel;
    juce::TextEditor editor;
    editor.setSize (82, 30);
    // Focus is taken so that a focused outline, if one were drawn, would appear.
    editor.grabKeyboardFocus();

    auto image = blank (82, 30);
    {
        juce::Graphics g (image);
        lookAndFeel.drawTextEditorOutline (g, 82, 30, editor);
    }

    // Any pixel changed from transparent means something was drawn.
    EXPECT_EQ (countDifferences (image, blank (82, 30)), 0);
}

TEST (NotificationLookAndFeel, BadgeAtTheTopLeftWhateverTheButton)
{
    CustomLookAndFeel_NoticationBtn lookAndFeel;
    const juce::Colour red (0xFFFF0000), white (0xFFFFFFFF), none (0x00000000);

    auto expectBadge = [&] (const juce::Image& image)
    {
        // Sample points on a red disc around (12, 12): its edges, the white bar and dot inside it,
        // red beside and between them, and transparent corners and points beyond it.
        EXPECT_EQ (image.getPixelAt (12, 2), red);
        EXPECT_EQ (image.getPixelAt (2, 12), red);
        EXPECT_EQ (image.getPixelAt (21, 12), red);
        EXPECT_EQ (image.getPixelAt (12, 15), red);   // between bar and dot
        EXPECT_EQ (image.getPixelAt (11, 5), white);  // bar (10, 4, 4, 10)
        EXPECT_EQ (image.getPixelAt (12, 13), white);
        EXPECT_EQ (image.getPixelAt (12, 18), white); // dot (10, 17, 4, 4)
        EXPECT_EQ (image.getPixelAt (9, 8), red);     // beside the bar
        EXPECT_EQ (image.getPixelAt (14, 8), red);
        EXPECT_EQ (image.getPixelAt (0, 0), none);    // outside the disc
        EXPECT_EQ (image.getPixelAt (23, 23), none);
        EXPECT_EQ (image.getPixelAt (30, 12), none);
        EXPECT_EQ (image.getPixelAt (12, 30), none);
    };

    auto lamp = EditorImages::lampImage();

    juce::ImageButton button;
    button.setLookAndFeel (&lookAndFeel);
    // Each state gets its own opacity and overlay colour, all of which the badge must ignore.
    button.setImages (false, false, false,
                      lamp, 0.2f, juce::Colours::blue,
                      lamp, 0.3f, juce::Colours::green,
                      lamp, 0.4f, juce::Colours::yellow);

    // Straight into a canvas, whatever place, opacity and overlay it is handed.
    {
        auto image = blank (40, 40);
        {
            juce::Graphics g (image);
            // Position 5,5, size 10 by 10 and opacity 0.1 are handed over directly; the badge must
            // still land at the same pixels.
            lookAndFeel.drawImageButton (g, &lamp, 5, 5, 10, 10, juce::Colours::blue, 0.1f, button);
        }
        expectBadge (image);
    }

    // As the button draws itself, at sizes larger than the badge and in every state.
    for (const auto size : { R (0, 0, 40, 40), R (0, 0, 120, 55) })
    {
        SCOPED_TRACE (size.toString());
        button.setBounds (size);

        for (const auto state : { juce::Button::buttonNormal, juce::Button::buttonOver, juce::Button::buttonDown })
        {
            button.setState (state);
            const auto image = button.createComponentSnapshot (button.getLocalBounds(), true, 1.0f);
            expectBadge (image);
            // The button's bottom-right corner stays transparent, so nothing fills the rest of the
            // button.
            EXPECT_EQ (image.getPixelAt (size.getRight() - 1, size.getBottom() - 1), none);
        }
    }

    // Detached before the local look-and-feel goes out of scope.
    button.setLookAndFeel (nullptr);
}
