// halvorek_daw_render IN.wav OUT.wav [ID=VALUE | ID@NORMALISED ...]
//
// Runs the processor over IN.wav (PCM 16/24/32 bit or float32) and writes
// float32 OUT.wav. Each ID=VALUE sets a parameter to a plain value, each
// ID@NORMALISED to a value on the host's 0 to 1 scale, in the order given, with one silent block after each, as a host runs between a
// user's edits (so a new preset is applied before the next value is set).
// Then the processor is prepared again and runs silence for a while, as in a
// host before an export, and the file goes through the float32 entry in blocks.
#include "HalvorekAudioProcessor.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace
{
    // Used by both prepare calls and by every block; only the last block of the file may be
    // shorter.
    constexpr int blockSize = 1024;

    // samples holds one vector per channel, and readWav gives all of them the same frame count.
    struct Audio
    {
        int channels = 0;
        double sampleRate = 0.0;
        std::vector<std::vector<float>> samples; // per channel
    };

    // WAV stores integers little-endian, so the bytes 10 00 00 00 read as 16.
    std::uint32_t u32 (const unsigned char* p) { return (std::uint32_t) p[0] | (std::uint32_t) p[1] << 8 | (std::uint32_t) p[2] << 16 | (std::uint32_t) p[3] << 24; }
    std::uint16_t u16 (const unsigned char* p) { return (std::uint16_t) (p[0] | p[1] << 8); }

    // Reads the whole file into memory and walks its RIFF chunks. It returns false with error set
    // when the file is not a WAV or its layout is unsupported; a file that cannot be opened reads
    // as empty and fails the first check.
    bool readWav (const std::string& path, Audio& audio, std::string& error)
    {
        std::ifstream in (path, std::ios::binary);
        const std::vector<unsigned char> raw ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
        // The first 12 bytes must be "RIFF", a size, then "WAVE".
        if (raw.size() < 12 || std::memcmp (raw.data(), "RIFF", 4) != 0 || std::memcmp (raw.data() + 8, "WAVE", 4) != 0)
            return (error = "not a WAV file: " + path), false;

        int format = 0, bits = 0;
        const unsigned char* data = nullptr;
        size_t dataSize = 0;
        // Each chunk is a 4-byte id and a 4-byte size, followed by its body.
        for (size_t p = 12; p + 8 <= raw.size();)
        {
            const auto size = (size_t) u32 (&raw[p + 4]);
            const auto* body = &raw[p + 8];
            // A chunk that would run past the end of the file stops the walk, but chunks found
            // before it still count.
            if (p + 8 + size > raw.size())
                break;
            // In the fmt body the format tag is at offset 0, the channel count at 2, the rate at 4
            // and the bits per sample at 14.
            if (std::memcmp (&raw[p], "fmt ", 4) == 0 && size >= 16)
            {
                format = u16 (body);
                audio.channels = u16 (body + 2);
                audio.sampleRate = u32 (body + 4);
                bits = u16 (body + 14);
                // In the extensible format, the real tag is the first two bytes of the subformat
                // at offset 24, so extensible PCM or float reads as 1 or 3.
                if (format == 0xFFFE && size >= 26)
                    format = u16 (body + 24);
            }
            else if (std::memcmp (&raw[p], "data", 4) == 0)
            {
                data = body;
                dataSize = size;
            }
            // Bodies are padded to an even length, so a size of 3 advances 8 + 3 + 1 = 12 bytes.
            p += 8 + size + (size & 1);
        }

        // Accepts integer PCM at 16, 24 or 32 bits, or 32-bit float. If the file has several data
        // chunks, the last one found is used.
        if (data == nullptr || audio.channels <= 0 || ! (format == 1 || (format == 3 && bits == 32)) || (bits != 16 && bits != 24 && bits != 32))
            return (error = "unsupported WAV layout: " + path), false;

        const size_t bytes = (size_t) bits / 8;
        // A trailing partial frame is dropped: 10 bytes of 16-bit stereo give 10 / 4 = 2 frames.
        const size_t frames = dataSize / (bytes * (size_t) audio.channels);
        audio.samples.assign ((size_t) audio.channels, std::vector<float> (frames));
        for (size_t f = 0; f < frames; ++f)
        {
            for (int c = 0; c < audio.channels; ++c)
            {
                // Samples are interleaved, so channel c of frame f starts at (f * channels + c) *
                // bytes.
                const auto* s = data + (f * (size_t) audio.channels + (size_t) c) * bytes;
                float v = 0.0f;
                // Float is copied bit for bit. 16-bit is divided by 32768, so -32768 gives -1.0.
                // For 24-bit, the three bytes go into the top of a 32-bit word and are shifted
                // down by 8 to carry the sign: 00 00 80 gives -8388608, which is -1.0. 32-bit is
                // divided in double before rounding to float.
                if (format == 3)
                    std::memcpy (&v, s, 4);
                else if (bits == 16)
                    v = (float) (std::int16_t) u16 (s) / 32768.0f;
                else if (bits == 24)
                    v = (float) ((std::int32_t) ((std::uint32_t) s[0] << 8 | (std::uint32_t) s[1] << 16 | (std::uint32_t) s[2] << 24) >> 8) / 8388608.0f;
                else
                    v = (float) ((double) (std::int32_t) u32 (s) / 2147483648.0);
                audio.samples[(size_t) c][f] = v;
            }
        }
        return true;
    }

    // Writes a 44-byte header for 32-bit float, then every sample bit for bit. It returns false if
    // the stream failed, and it reads as many frames from each channel as the first one has.
    bool writeWav (const std::string& path, const Audio& audio)
    {
        const auto frames = audio.samples.empty() ? 0u : (std::uint32_t) audio.samples[0].size();
        const auto channels = (std::uint16_t) audio.channels;
        const std::uint32_t dataSize = frames * channels * 4u;
        const auto rate = (std::uint32_t) audio.sampleRate;

        std::vector<unsigned char> out;
        const auto put32 = [&out] (std::uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back ((unsigned char) (v >> (8 * i))); };
        const auto put16 = [&out] (std::uint16_t v) { out.push_back ((unsigned char) v); out.push_back ((unsigned char) (v >> 8)); };
        const auto tag = [&out] (const char* t) { out.insert (out.end(), t, t + 4); };

        // The RIFF size counts everything after its own 8 bytes: 4 for "WAVE", 24 for the fmt
        // chunk, 8 for the data header, plus the data, which is 36 + dataSize.
        tag ("RIFF"); put32 (36 + dataSize); tag ("WAVE");
        // Byte rate is rate × channels × 4 and block align is channels × 4, so stereo at 48000 Hz
        // gives 384000 and 8.
        tag ("fmt "); put32 (16); put16 (3); put16 (channels); put32 (rate); put32 (rate * channels * 4u); put16 ((std::uint16_t) (channels * 4)); put16 (32);
        tag ("data"); put32 (dataSize);
        for (std::uint32_t f = 0; f < frames; ++f)
            for (int c = 0; c < channels; ++c)
            {
                std::uint32_t bits;
                std::memcpy (&bits, &audio.samples[(size_t) c][f], 4);
                put32 (bits);
            }

        std::ofstream file (path, std::ios::binary);
        file.write (reinterpret_cast<const char*> (out.data()), (std::streamsize) out.size());
        return (bool) file;
    }
}

// Exits with 2 for a usage error or an unknown parameter, and with 1 for a read, layout or write
// failure.
int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::cerr << "usage: " << argv[0] << " IN.wav OUT.wav [ID=VALUE | ID@NORMALISED ...]\n";
        return 2;
    }

    Audio audio;
    std::string error;
    if (! readWav (argv[1], audio, error))
    {
        std::cerr << error << "\n";
        return 1;
    }
    // Only mono and stereo map onto the bus layout built below.
    if (audio.channels != 1 && audio.channels != 2)
    {
        std::cerr << "only mono and stereo files\n";
        return 1;
    }

    // JUCE stays initialised for all of main; the processor lives in the inner scope and is
    // destroyed before the file is written.
    const juce::ScopedJuceInitialiser_GUI framework;
    int result = 0;
    {
        HalvorekAudioProcessor processor;
        const auto set = audio.channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        // The same channel set is used in and out; a refused layout ends the program before any
        // processing.
        if (! processor.setBusesLayout (layout))
        {
            std::cerr << "layout refused\n";
            return 1;
        }
        // Rate and block size are set on the processor before prepareToPlay.
        processor.setRateAndBufferSizeDetails (audio.sampleRate, blockSize);
        processor.prepareToPlay (audio.sampleRate, blockSize);

        juce::AudioBuffer<float> block (audio.channels, blockSize);
        juce::MidiBuffer midi;

        for (int i = 3; i < argc; ++i)
        {
            const std::string assignment (argv[i]);
            const auto split = assignment.find_first_of ("=@");
            auto* parameter = split == std::string::npos ? nullptr : processor.parameters.getParameter (assignment.substr (0, split));
            if (parameter == nullptr)
            {
                std::cerr << "unknown parameter in " << assignment << "\n";
                return 2;
            }
            // std::stof throws if the text after the separator is not a number, and nothing
            // catches it here.
            const float value = std::stof (assignment.substr (split + 1));
            parameter->setValueNotifyingHost (assignment[split] == '@' ? value
                                                                       : parameter->getNormalisableRange().convertTo0to1 (value));
            block.clear();
            processor.processBlock (block, midi);
        }

        // A host's engine runs long before an export starts: two seconds of
        // silence let the gliding coefficients arrive and leave the filters at rest.
        processor.prepareToPlay (audio.sampleRate, blockSize);
        // The count is rounded up to whole blocks: at 48000 Hz, 96000 samples take 94 blocks of
        // 1024.
        for (int done = 0; done < (int) (2.0 * audio.sampleRate); done += blockSize)
        {
            block.clear();
            processor.processBlock (block, midi);
        }

        // samples[0] exists because only mono and stereo get this far.
        const int frames = (int) audio.samples[0].size();
        for (int start = 0; start < frames; start += blockSize)
        {
            // 2500 frames run as blocks of 1024, 1024 and 452.
            const int n = std::min (blockSize, frames - start);
            // Each buffer is sized to n, so the processor sees the real length of the last block.
            juce::AudioBuffer<float> view (audio.channels, n);
            for (int c = 0; c < audio.channels; ++c)
                view.copyFrom (c, 0, audio.samples[(size_t) c].data() + start, n);
            processor.processBlock (view, midi);
            // The output overwrites the input in place, and that becomes OUT.wav.
            for (int c = 0; c < audio.channels; ++c)
                std::memcpy (audio.samples[(size_t) c].data() + start, view.getReadPointer (c), (size_t) n * sizeof (float));
        }

        std::cout << "parameters:";
        // Prints the final raw value of each ranged parameter after all processing; other
        // parameters are skipped.
        for (auto* p : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                std::cout << " " << ranged->getParameterID() << "=" << processor.parameters.getRawParameterValue (ranged->getParameterID())->load();
        std::cout << "\n";
    }

    // Written after the processor is gone; a failed write still sets exit code 1.
    if (! writeWav (argv[2], audio))
    {
        std::cerr << "cannot write " << argv[2] << "\n";
        result = 1;
    }
    return result;
}
