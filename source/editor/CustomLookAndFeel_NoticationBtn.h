#pragma once

#include "CustomLookAndFeel.h"

// Draws the update badge: a red disc with a white exclamation mark at the
// button's top-left corner, whatever image, state or opacity it is given.
struct CustomLookAndFeel_NoticationBtn : public CustomLookAndFeel
{
    void drawImageButton (juce::Graphics& g, juce::Image* image,
                          int imageX, int imageY, int imageW, int imageH,
                          const juce::Colour& overlayColour, float imageOpacity,
                          juce::ImageButton& button) override;
};
