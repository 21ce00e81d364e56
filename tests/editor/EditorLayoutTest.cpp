/*
 * Checks where the editor places its children: fixed spots for the preset row, logo, power button
 * and badge, a knob grid at 780 x 500, how the grid shrinks toward zero at small sizes, a preset
 * row with fewer buttons, and the cover and close area swapping visibility. The cover state lives
 * on the processor, so it survives closing and reopening the editor. expectFixedPlaces holds the
 * bounds that must not move whatever the editor size.
 */
#include "EditorTestSupport.h"

using namespace editortest;

namespace
{
    using EditorLayout = EditorFixture;

    using R = juce::Rectangle<int>;

    // The preset buttons, logo, power button and badge keep these bounds at every editor size
    // tried here.
    void expectFixedPlaces (HalvorekAudioProcessorEditor& e)
    {
        // The preset buttons sit 123 px apart (142 minus 19), each 119 px wide.
        const int presetX[] = { 19, 142, 265, 388, 511, 634 };
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ (Inspect::presetButtons (e)[i]->getBounds(), R (presetX[i], 70, 119, 36)) << "preset " << i;

        EXPECT_EQ (Inspect::logoButton (e).getBounds(), R (635, 12, 120, 55));
        EXPECT_EQ (Inspect::powerButton (e).getBounds(), R (26, 23, 34, 34));
        // The badge sits on the logo's top-left corner, at the same origin (635, 12).
        EXPECT_EQ (Inspect::notificationButton (e).getBounds(), R (635, 12, 24, 24));
    }
}

TEST_F (EditorLayout, BoundsAtFullSize)
{
    auto& e = makeEditor();
    ASSERT_EQ (e.getBounds(), R (0, 0, 780, 500));

    expectFixedPlaces (e);
    EXPECT_EQ (Inspect::coverButton (e).getBounds(), R (0, 111, 780, 389));

    // Columns are 124 px apart and rows 122 px apart; knob i goes to column i % 6 and row i / 6,
    // so knob 16 lands in column 4 at x 520 and row 2 at y 388.
    const int columnX[] = { 24, 148, 272, 396, 520, 644 };
    const int captionY[] = { 124, 246, 368 };
    const int knobY[] = { 144, 266, 388 };

    // Each caption is a 20 px strip directly above its 86 px knob.
    for (int i = 0; i < 17; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (Inspect::knobCaptions (e)[i]->getBounds(), R (columnX[i % 6], captionY[i / 6], 108, 20));
        EXPECT_EQ (Inspect::knobs (e)[i]->getBounds(), R (columnX[i % 6], knobY[i / 6], 108, 86));
    }

    EXPECT_EQ (Inspect::knobs (e)[0]->getBounds(), R (24, 144, 108, 86));
    EXPECT_EQ (Inspect::knobs (e)[16]->getBounds(), R (520, 388, 108, 86));
}

TEST_F (EditorLayout, SmallSizes)
{
    struct Case
    {
        int width, height;
        int captionY, captionH, knobY, knobH;  // first row
        int cellW;
        int column1X;                           // x of the second column
    };

    const Case cases[] =
    {
        // Height 120 or less: the header takes all of H, every height is 0 at top + 24.
        { 780, 120, 124, 0, 124, 0, 108, 148 },
        { 780, 60,  64,  0, 64,  0, 108, 148 },
        { 780, 0,   24,  0, 24,  0, 108, 148 },
        // Width 133 or less: every width is 0 (colW 16 or less).
        { 133, 500, 124, 20, 144, 86, 0, 40 },
        // Width 37 or less: colW 0, every column at x 24.
        { 37,  500, 124, 20, 144, 86, 0, 24 },
        { 10,  500, 124, 20, 144, 86, 0, 24 },
        // Just above the edges.
        { 134, 500, 124, 20, 144, 86, 1, 41 },
        { 780, 121, 124, 0,  124, 0, 108, 148 },
    };

    auto& e = makeEditor();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height));
        e.setSize (c.width, c.height);
        // resized is called directly, so the layout is run for each case before it is checked.
        e.resized();

        expectFixedPlaces (e);

        EXPECT_EQ (Inspect::knobCaptions (e)[0]->getBounds(), R (24, c.captionY, c.cellW, c.captionH));
        EXPECT_EQ (Inspect::knobs (e)[0]->getBounds(), R (24, c.knobY, c.cellW, c.knobH));
        EXPECT_EQ (Inspect::knobs (e)[1]->getX(), c.column1X);
        // Columns stay evenly spaced: the pitch is column1X minus 24, so at width 134 the pitch is
        // 17 and column 5 sits at x 109.
        EXPECT_EQ (Inspect::knobs (e)[5]->getX(), 24 + 5 * (c.column1X - 24));

        // With zero-height rows, every knob must have collapsed, not only the first one.
        if (c.captionH == 0)
            for (auto* knob : Inspect::knobs (e))
                EXPECT_EQ (knob->getHeight(), 0);
    }
}

TEST_F (EditorLayout, PresetRowWithFewerButtons)
{
    auto& e = makeEditor();
    auto& buttons = Inspect::presetButtons (e);

    // Taken off the array only; the components stay children of the editor.
    juce::OwnedArray<juce::TextButton> keep;
    // removeAndReturn gives up the array's ownership without deleting the button, so the editor
    // still has it as a child.
    while (buttons.size() > 1)
        keep.add (buttons.removeAndReturn (1));

    e.resized();
    // A lone preset button is stretched across the whole row width.
    EXPECT_EQ (buttons[0]->getBounds(), R (19, 70, 737, 36));

    keep.add (buttons.removeAndReturn (0));
    e.resized();  // no buttons: nothing to place, nothing breaks

    // Detach the buttons from the editor before keep deletes them when the test ends, so the
    // editor holds no dangling children.
    for (auto* b : keep)
        e.removeChildComponent (b);
}

TEST_F (EditorLayout, CoverAndCloseToggle)
{
    auto& e = makeEditor();
    auto& cover = Inspect::coverButton (e);
    auto& close = Inspect::closeButton (e);

    ASSERT_TRUE (processor->coverShown);
    EXPECT_TRUE (cover.isVisible());
    EXPECT_FALSE (close.isVisible());

    // buttonClicked is called directly, so the change takes effect at once with no message loop
    // involved.
    e.buttonClicked (&cover);
    EXPECT_FALSE (processor->coverShown);
    EXPECT_FALSE (cover.isVisible());
    EXPECT_EQ (cover.getBounds(), R (0, 111, 780, 389));  // keeps its last place
    EXPECT_TRUE (close.isVisible());
    // The close area is placed when it is shown.
    EXPECT_EQ (close.getBounds(), R (608, 350, 130, 109));

    e.buttonClicked (&close);
    EXPECT_TRUE (processor->coverShown);
    EXPECT_TRUE (cover.isVisible());
    EXPECT_FALSE (close.isVisible());

    // Other buttons leave the cover alone.
    e.buttonClicked (&Inspect::powerButton (e));
    e.buttonClicked (Inspect::presetButtons (e)[0]);
    EXPECT_TRUE (processor->coverShown);
    // Neither the power button nor a preset button opens the about box or the update notice.
    EXPECT_EQ (Inspect::aboutBox (e), nullptr);
    EXPECT_EQ (Inspect::updateNotice (e), nullptr);
}

TEST_F (EditorLayout, ReopenedEditorKeepsTheCoverState)
{
    makeEditor();
    // The cover is hidden, then the editor is destroyed; the new editor must read coverShown from
    // the processor.
    editor->buttonClicked (&Inspect::coverButton (*editor));
    editor.reset();

    auto& e = makeEditor();
    EXPECT_FALSE (Inspect::coverButton (e).isVisible());
    EXPECT_TRUE (Inspect::closeButton (e).isVisible());
    EXPECT_FALSE (Inspect::notificationButton (e).isVisible());
}

TEST_F (EditorLayout, BadgeAreaClicksReachTheLogo)
{
    auto& e = makeEditor();
    // getComponentAt finds nothing in a component that isn't visible, so the editor is made
    // visible first.
    e.setVisible (true);
    Inspect::notificationButton (e).setVisible (true);
    // Even with the badge shown, a click in its square must land on the logo, which comes later in
    // the child order and covers that square.
    EXPECT_EQ (e.getComponentAt (640, 20), &Inspect::logoButton (e));
    EXPECT_EQ (e.getComponentAt (30, 30), &Inspect::powerButton (e));
    EXPECT_EQ (e.getComponentAt (100, 300), &Inspect::coverButton (e));
}
