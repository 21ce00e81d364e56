/*
 * Paints the badge in fixed coordinates on a 24-pixel disc, so the button must be at least 24 by
 * 24 to show it whole.
 */
#include "CustomLookAndFeel_NoticationBtn.h"

void CustomLookAndFeel_NoticationBtn::drawImageButton (juce::Graphics& g, juce::Image*,
                                                       int, int, int, int,
                                                       const juce::Colour&, float,
                                                       juce::ImageButton&)
{
    g.setColour (juce::Colour (0xFFFF0000));
    g.fillEllipse (0.0f, 0.0f, 24.0f, 24.0f);

    juce::Path mark;
    // The bar and the dot are centred on x = 12, the disc's centre: 10 plus half their width of 4.
    mark.addRectangle (10.0f, 4.0f, 4.0f, 10.0f);
    mark.addRectangle (10.0f, 17.0f, 4.0f, 4.0f);

    g.setColour (juce::Colour (0xFFFFFFFF));
    g.fillPath (mark);
}
