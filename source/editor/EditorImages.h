#pragma once

#include <juce_graphics/juce_graphics.h>

#include "BinaryData.h"

// The editor's embedded pictures, fetched through the image cache (keyed by
// the address of their bytes) each time they are needed.
namespace EditorImages
{
    inline juce::Image backgroundImage()
    {
        return juce::ImageCache::getFromMemory (HalvorekImages::background_png, HalvorekImages::background_pngSize);
    }

    inline juce::Image coverImage()
    {
        return juce::ImageCache::getFromMemory (HalvorekImages::cover_png, HalvorekImages::cover_pngSize);
    }

    inline juce::Image presetStripImage()
    {
        return juce::ImageCache::getFromMemory (HalvorekImages::presetstrip_png, HalvorekImages::presetstrip_pngSize);
    }

    inline juce::Image lampImage()
    {
        return juce::ImageCache::getFromMemory (HalvorekImages::lamp_png, HalvorekImages::lamp_pngSize);
    }

    inline juce::Image knobStripImage()
    {
        return juce::ImageCache::getFromMemory (HalvorekImages::knobstrip_png, HalvorekImages::knobstrip_pngSize);
    }
}
