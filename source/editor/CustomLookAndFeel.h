#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Common base of the editor's look-and-feels: the framework's dark scheme.
struct CustomLookAndFeel : public juce::LookAndFeel_V4
{
    CustomLookAndFeel() = default;
    ~CustomLookAndFeel() override;
};
