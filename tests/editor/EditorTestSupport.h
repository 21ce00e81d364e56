/*
 * Shared helpers for the editor tests. Inspector structs reach into the processor and the editor.
 * A fixture builds a processor whose background update check has ended, then an editor on it. Free
 * functions pump the message loop, render components, and compare or save images pixel by pixel.
 * The fixture's SeamGuard member copies the editor's static language and browser functions before
 * SetUp replaces them, and puts them back when the fixture is destroyed, so a stub set in one test
 * does not carry into the next. Tests call makeEditor after SetUp and may change the processor
 * before doing so.
 */
#pragma once

#include "DialogTexts.h"
#include "EditorImages.h"
#include "HalvorekAudioProcessor.h"
#include "HalvorekAudioProcessorEditor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace juce::detail
{
    // The framework's own message pump step (defined by its Linux message loop).
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

struct HalvorekAudioProcessorInspector
{
    // Lets the one update request end, so that it cannot overwrite a value a test sets.
    static void finishUpdateCheck (HalvorekAudioProcessor& p)
    {
        // Join only when joinable: a thread that never started, or one already joined, would make
        // std::thread::join throw.
        if (p.updateThread.joinable())
            p.updateThread.join();
    }
};

struct HalvorekAudioProcessorEditorInspector
{
    using Editor = HalvorekAudioProcessorEditor;

    // Each accessor returns a reference to the editor's own member, so tests read and change the
    // live object rather than a copy.
    static auto& knobLookAndFeel (Editor& e)         { return e.knobLookAndFeel; }
    static auto& knobs (Editor& e)                   { return e.knobs; }
    static auto& knobCaptions (Editor& e)            { return e.knobCaptions; }
    static auto& presetButtons (Editor& e)           { return e.presetButtons; }
    static auto& logoButton (Editor& e)              { return e.logoButton; }
    static auto& coverButton (Editor& e)             { return e.coverButton; }
    static auto& closeButton (Editor& e)             { return e.closeButton; }
    static auto& powerButton (Editor& e)             { return e.powerButton; }
    static auto& notificationButton (Editor& e)      { return e.notificationButton; }
    static auto& notificationLookAndFeel (Editor& e) { return e.notificationLookAndFeel; }
    static auto& updateNotice (Editor& e)            { return e.updateNotice; }
    static auto& aboutBox (Editor& e)                { return e.aboutBox; }

    // These let a test open either dialog with texts of its choosing, without going through the
    // logo click that chooses between them.
    static void showUpdateNotice (Editor& e, const DialogTexts& texts)                        { e.showUpdateNotice (texts); }
    static void showAboutBox (Editor& e, const juce::String& title, const juce::String& text) { e.showAboutBox (title, text); }
};

using Inspect = HalvorekAudioProcessorEditorInspector;

namespace editortest
{
    // Windows need an X server; an unset or empty DISPLAY counts as no display, and window tests
    // skip on it.
    inline bool haveDisplay()
    {
        return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
    }

    // Runs the message loop until done() holds or the time is up.
    inline bool pumpUntil (const std::function<bool()>& done, int timeoutMs = 3000)
    {
        // done() is tested before the deadline, so a condition that already holds returns true
        // even with a zero timeout.
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        while (! done())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;

            // At most one pending message is dispatched per pass; with an empty queue the call
            // returns false at once, and the 1 ms sleep keeps the loop from spinning.
            if (! juce::detail::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
        }

        return true;
    }

    inline void pumpFor (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
        // The extra second on the limit lets the time condition, not the timeout, end the loop:
        // pumpFor (20) runs until 20 ms have passed, under a 1020 ms limit.
        pumpUntil ([end] { return juce::Time::getMillisecondCounter() > end; }, milliseconds + 1000);
    }

    inline void setParameter (HalvorekAudioProcessor& p, const char* id, float normalised)
    {
        // normalised is the parameter's 0..1 value, not its real range; the call also informs the
        // host and listeners.
        p.parameters.getParameter (id)->setValueNotifyingHost (normalised);
    }

    // Restores the language seam and the browser seam after each test.
    struct SeamGuard
    {
        // The copies are taken at construction, before the fixture's SetUp replaces the seams.
        SeamGuard()
            : language (HalvorekAudioProcessorEditor::displayLanguage),
              browser (HalvorekAudioProcessorEditor::openInBrowser)
        {
        }

        ~SeamGuard()
        {
            // Restored on destruction, so every test ends with the seams it started with.
            HalvorekAudioProcessorEditor::displayLanguage = language;
            HalvorekAudioProcessorEditor::openInBrowser = browser;
        }

        std::function<juce::String()> language;
        std::function<void (const juce::URL&)> browser;
    };

    // A processor whose update check has ended and an editor on it.
    class EditorFixture : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // A fixed language keeps texts and layout independent of the machine; the browser stub
            // records each address instead of opening it.
            HalvorekAudioProcessorEditor::displayLanguage = [] { return juce::String ("en-US"); };
            HalvorekAudioProcessorEditor::openInBrowser = [this] (const juce::URL& url) { openedAddresses.add (url.toString (true)); };

            processor = std::make_unique<HalvorekAudioProcessor>();
            // The join comes before updateAvailable is forced to false; a check still running
            // could set the flag again afterwards.
            HalvorekAudioProcessorInspector::finishUpdateCheck (*processor);
            processor->updateAvailable = false;
        }

        void TearDown() override
        {
            // The editor goes first, because it was built on *processor and must not outlive it.
            editor.reset();
            processor.reset();
        }

        HalvorekAudioProcessorEditor& makeEditor()
        {
            // A second call builds the new editor before the assignment destroys the old one, so
            // for a moment two editors share the processor.
            editor = std::make_unique<HalvorekAudioProcessorEditor> (*processor);
            return *editor;
        }

        // Declared first, so it is built before SetUp changes the seams and destroyed after every
        // other member.
        SeamGuard seams;
        // Filled by the browser stub, one entry per opened URL, in call order.
        juce::StringArray openedAddresses;
        std::unique_ptr<HalvorekAudioProcessor> processor;
        std::unique_ptr<HalvorekAudioProcessorEditor> editor;
    };

    inline juce::Image render (juce::Component& c)
    {
        // Clipped to the component's bounds at scale 1, so image pixels map one to one onto
        // component coordinates.
        return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
    }

    inline juce::Image blank (int w, int h)
    {
        // Cleared to fully transparent; this is the baseline for checks that expect nothing to be
        // drawn.
        return juce::Image (juce::Image::ARGB, w, h, true);
    }

    // The number of pixels in area that differ between a and b.
    inline int countDifferences (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        int differences = 0;

        // area must lie inside both images. ARGB values are compared exactly, so one unit of
        // difference in colour or alpha counts.
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (a.getPixelAt (x, y).getARGB() != b.getPixelAt (x, y).getARGB())
                    ++differences;

        return differences;
    }

    inline int countDifferences (const juce::Image& a, const juce::Image& b)
    {
        // Covers all of a; b must be at least as large.
        return countDifferences (a, b, a.getBounds());
    }

    inline void savePng (const juce::Image& image, const juce::String& fileName)
    {
        const juce::File file (juce::File (HALVOREK_EDITOR_TEST_OUTPUT_DIR).getChildFile (fileName));
        // FileOutputStream writes after the end of an existing file, so the old picture is removed
        // first.
        file.deleteFile();
        juce::FileOutputStream out (file);
        // An ASSERT in a void function returns from this function only; the calling test is marked
        // failed but goes on.
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    }
}
