/*
 * Replaces the C allocation functions and the global new and delete with versions that count
 * calls, but only on a thread that has switched counting on. The tests then drive the processor
 * through steady blocks, parameter changes, preset changes and an oversized block, and assert how
 * many allocations each block made. Counting wraps only processBlock, through a
 * ScopedAllocationCount that resets the thread's counter. SetUp prepares for 512-sample blocks and
 * runs one double and one float block first, so nothing left from construction is counted.
 */
#include "ProcessorTestSupport.h"

#include <cstddef>
#include <new>

// Counting replacements of the C and C++ allocation functions for this test
// program (the framework's buffers allocate with malloc, not with new). Only
// allocations on a thread that has switched counting on are counted, so the
// update-check threads of other instances do not interfere.
extern "C"
{
    // The replacements forward to these underlying functions, so they never call themselves.
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void __libc_free (void*);
}

namespace
{
    // Per thread, so allocations made by other threads never reach a test's count.
    thread_local bool countingOn = false;
    thread_local long allocationCount = 0;

    // Called at the start of each allocating entry point; free never calls it, so only
    // acquisitions are counted.
    void countOne() noexcept
    {
        if (countingOn)
            ++allocationCount;
    }

    // Constructing resets the count and then switches counting on. Destruction switches it off but
    // leaves the count, which count() reads while the object lives.
    struct ScopedAllocationCount
    {
        ScopedAllocationCount() { allocationCount = 0; countingOn = true; }
        ~ScopedAllocationCount() { countingOn = false; }
        long count() const { return allocationCount; }
    };

    // Backs the throwing operator new. A zero-size request becomes one byte so that a distinct
    // pointer comes back, and a null from malloc becomes std::bad_alloc. Going through the
    // replaced malloc means each new is counted once.
    void* allocate (std::size_t size)
    {
        if (void* p = malloc (size == 0 ? 1 : size))
            return p;
        throw std::bad_alloc();
    }
}

extern "C"
{
    void* malloc (std::size_t size) noexcept { countOne(); return __libc_malloc (size); }
    void* calloc (std::size_t n, std::size_t size) noexcept { countOne(); return __libc_calloc (n, size); }
    void* realloc (void* p, std::size_t size) noexcept { countOne(); return __libc_realloc (p, size); }
    void* memalign (std::size_t alignment, std::size_t size) noexcept { countOne(); return __libc_memalign (alignment, size); }
    void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept { countOne(); return __libc_memalign (alignment, size); }
    int posix_memalign (void** out, std::size_t alignment, std::size_t size) noexcept
    {
        countOne();
        *out = __libc_memalign (alignment, size);
        return *out != nullptr ? 0 : 12;
    }
    void free (void* p) noexcept { __libc_free (p); }
}

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
// The nothrow forms hand back malloc's result directly, so a failure yields null instead of
// throwing.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return malloc (size == 0 ? 1 : size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return malloc (size == 0 ? 1 : size); }
void operator delete (void* p) noexcept { free (p); }
void operator delete[] (void* p) noexcept { free (p); }
void operator delete (void* p, std::size_t) noexcept { free (p); }
void operator delete[] (void* p, std::size_t) noexcept { free (p); }

using namespace halvorek::test;

namespace
{
    constexpr int blockSize = 512;

    class RealtimeAllocation : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            processor.prepareToPlay (48000.0, blockSize);
            process (doubles);   // takes the flag the first preset left
            process (floats);
        }

        template <typename Sample>
        long allocationsIn (juce::AudioBuffer<Sample>& buffer)
        {
            // Counts only the allocations made on this thread during this one processBlock call.
            ScopedAllocationCount counter;
            processor.processBlock (buffer, midi);
            return counter.count();
        }

        template <typename Sample>
        void process (juce::AudioBuffer<Sample>& buffer) { processor.processBlock (buffer, midi); }

        HalvorekAudioProcessor processor;
        HalvorekAudioProcessorInspector inspector { processor };
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> floats = makeSignalBuffer<float> (2, blockSize);
        juce::AudioBuffer<double> doubles = makeSignalBuffer<double> (2, blockSize);
    };
}

TEST_F (RealtimeAllocation, CounterSeesAllocations)
{
    ScopedAllocationCount counter;
    auto* p = new int (3);
    delete p;
    juce::AudioBuffer<float> grown (2, blockSize * 4);
    // A new/delete pair plus an AudioBuffer's storage must register. This shows the replacements
    // are really in effect before the zero counts below are trusted.
    EXPECT_GE (counter.count(), 2);
}

TEST_F (RealtimeAllocation, SteadyBlocksAllocateNothing)
{
    // Three rounds in each precision show that no allocation is put off to a later block.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (allocationsIn (floats), 0);
        EXPECT_EQ (allocationsIn (doubles), 0);
    }

    // Smaller blocks reuse the same buffer.
    juce::AudioBuffer<float> smallFloats (2, 64);
    smallFloats.clear();
    EXPECT_EQ (allocationsIn (smallFloats), 0);
}

TEST_F (RealtimeAllocation, ParameterChangeAllocatesNothing)
{
    setPlain (processor, "drive", 5.0f);
    // setValueNotifyingHost marks the processor dirty. The next block must take that flag in, so
    // it reads false afterwards, without allocating.
    ASSERT_TRUE (inspector.parametersDirty().load());
    EXPECT_EQ (allocationsIn (floats), 0);
    EXPECT_FALSE (inspector.parametersDirty().load());

    setPlain (processor, "N1", 900.0f);
    EXPECT_EQ (allocationsIn (doubles), 0);
}

TEST_F (RealtimeAllocation, PresetChangeAllocatesNothing)
{
    // A preset change writes 17 parameters from the audio thread.
    setPlain (processor, "preset", 3.0f);
    // The block that sees the new preset index applies it and records it in lastPresetIndex.
    EXPECT_EQ (allocationsIn (floats), 0);
    EXPECT_EQ (inspector.lastPresetIndex(), 3);
    EXPECT_EQ (allocationsIn (floats), 0) << "the follow-up update";

    setPlain (processor, "preset", 5.0f);
    EXPECT_EQ (allocationsIn (doubles), 0);
    EXPECT_EQ (inspector.lastPresetIndex(), 5);
}

TEST_F (RealtimeAllocation, OnlyABlockLargerThanAnnouncedMayAllocate)
{
    auto large = makeSignalBuffer<float> (2, blockSize * 2);
    // A 1024-sample block is larger than the 512 announced, so storage may grow once. The second
    // call shows that the grown storage is reused.
    EXPECT_GT (allocationsIn (large), 0);
    EXPECT_EQ (allocationsIn (large), 0) << "the grown buffer is kept";
}
