/*
 * Draws a rotary slider by copying one square frame out of a vertical filmstrip image, centred in
 * the slider's bounds. Text editors are drawn without an outline.
 */
#include "CustomLookAndFeel_KnobSlider.h"

#include "EditorImages.h"

void CustomLookAndFeel_KnobSlider::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                                     float sliderPos, float, float, juce::Slider&)
{
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);

    const auto strip = EditorImages::knobStripImage();

    // sliderPos 0 to 1 picks frame 0 to lastFrame: 0.5 gives frame 32, read at source y 32 * 52 =
    // 1664. The clamp below falls back to the strip's last frame when the strip is shorter than
    // that.
    const int frame = (int) (sliderPos * (float) lastFrame);
    int sourceY = frameSize * frame;

    if (sourceY >= strip.getHeight())
        sourceY = strip.getHeight() - frameSize;

    const int destX = x + (width - frameSize) / 2;
    const int destY = y + (height - frameSize) / 2;

    g.drawImage (strip, destX, destY, frameSize, frameSize, 0, sourceY, frameSize, frameSize);
}

void CustomLookAndFeel_KnobSlider::drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&)
{
}
