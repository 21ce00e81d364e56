#pragma once

#include "CustomLookAndFeel.h"

// Draws a rotary slider as one frame of the knob filmstrip and text editors
// without an outline.
struct CustomLookAndFeel_KnobSlider : public CustomLookAndFeel
{
    static constexpr int frameSize = 52;
    static constexpr int lastFrame = 64;

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                           float sliderPos, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider& slider) override;

    void drawTextEditorOutline (juce::Graphics& g, int width, int height,
                                juce::TextEditor& textEditor) override;
};
