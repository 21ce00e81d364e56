// The VST2 interface as the framework's client sees it: the free FST
// definitions, with the values that FST leaves unknown put right.
//
// FST gives each name it has not pinned down a placeholder value above
// 100000. A dispatcher switch built on those never sees the real opcode, and
// a host callback sent with one reaches the host as garbage. Those names are
// moved aside while FST is read and defined here with their real numbers.
// The same goes for the time-info record, whose SMPTE fields FST places
// after the end of the host's structure.
//
// The framework includes this inside a namespace of its own, so everything
// here must be plain declarations.
#pragma once

#ifndef FST_DONT_DEPRECATE_UNKNOWN
 #define FST_DONT_DEPRECATE_UNKNOWN 1
#endif

// Names that FST declares with placeholders: read FST with them renamed.
#define audioMasterIOChanged         fstUnknown_audioMasterIOChanged
#define audioMasterUpdateDisplay     fstUnknown_audioMasterUpdateDisplay
#define audioMasterVendorSpecific    fstUnknown_audioMasterVendorSpecific
#define effSetBypass                 fstUnknown_effSetBypass
#define effGetTailSize               fstUnknown_effGetTailSize
#define effKeysRequired              fstUnknown_effKeysRequired
#define effGetNumMidiInputChannels   fstUnknown_effGetNumMidiInputChannels
#define effGetNumMidiOutputChannels  fstUnknown_effGetNumMidiOutputChannels
#define kVstPinIsActive              fstUnknown_kVstPinIsActive
#define kVstPinIsStereo              fstUnknown_kVstPinIsStereo
#define kVstPinUseSpeaker            fstUnknown_kVstPinUseSpeaker
#define kSpeakerArrStereoSurround    fstUnknown_kSpeakerArrStereoSurround
#define kSpeakerArrStereoCenter      fstUnknown_kSpeakerArrStereoCenter
#define kSpeakerArrStereoSide        fstUnknown_kSpeakerArrStereoSide
#define kSpeakerArrStereoCLfe        fstUnknown_kSpeakerArrStereoCLfe
#define kSpeakerArr30Cine            fstUnknown_kSpeakerArr30Cine
#define kSpeakerArr30Music           fstUnknown_kSpeakerArr30Music
#define kSpeakerArr31Cine            fstUnknown_kSpeakerArr31Cine
#define kSpeakerArr31Music           fstUnknown_kSpeakerArr31Music
#define kSpeakerArr40Cine            fstUnknown_kSpeakerArr40Cine
#define kSpeakerArr40Music           fstUnknown_kSpeakerArr40Music
#define kSpeakerArr41Cine            fstUnknown_kSpeakerArr41Cine
#define kSpeakerArr41Music           fstUnknown_kSpeakerArr41Music
#define kSpeakerArr50                fstUnknown_kSpeakerArr50
#define kSpeakerArr51                fstUnknown_kSpeakerArr51
#define kSpeakerArr60Cine            fstUnknown_kSpeakerArr60Cine
#define kSpeakerArr60Music           fstUnknown_kSpeakerArr60Music
#define kSpeakerArr61Cine            fstUnknown_kSpeakerArr61Cine
#define kSpeakerArr61Music           fstUnknown_kSpeakerArr61Music
#define kSpeakerArr70Cine            fstUnknown_kSpeakerArr70Cine
#define kSpeakerArr70Music           fstUnknown_kSpeakerArr70Music
#define kSpeakerArr71Cine            fstUnknown_kSpeakerArr71Cine
#define kSpeakerArr71Music           fstUnknown_kSpeakerArr71Music
#define kSpeakerArr80Cine            fstUnknown_kSpeakerArr80Cine
#define kSpeakerArr80Music           fstUnknown_kSpeakerArr80Music
#define kSpeakerArr81Cine            fstUnknown_kSpeakerArr81Cine
#define kSpeakerArr81Music           fstUnknown_kSpeakerArr81Music
#define kSpeakerC                    fstUnknown_kSpeakerC
#define kSpeakerLfe                  fstUnknown_kSpeakerLfe
#define kSpeakerLs                   fstUnknown_kSpeakerLs
#define kSpeakerRs                   fstUnknown_kSpeakerRs
#define kSpeakerLc                   fstUnknown_kSpeakerLc
#define kSpeakerRc                   fstUnknown_kSpeakerRc
#define kSpeakerS                    fstUnknown_kSpeakerS
#define kSpeakerSl                   fstUnknown_kSpeakerSl
#define kSpeakerSr                   fstUnknown_kSpeakerSr
#define kSpeakerTm                   fstUnknown_kSpeakerTm
#define kSpeakerTfl                  fstUnknown_kSpeakerTfl
#define kSpeakerTfc                  fstUnknown_kSpeakerTfc
#define kSpeakerTfr                  fstUnknown_kSpeakerTfr
#define kSpeakerTrl                  fstUnknown_kSpeakerTrl
#define kSpeakerTrc                  fstUnknown_kSpeakerTrc
#define kSpeakerTrr                  fstUnknown_kSpeakerTrr
#define kSpeakerLfe2                 fstUnknown_kSpeakerLfe2
#define kVstSmpte24fps               fstUnknown_kVstSmpte24fps
#define kVstSmpte25fps               fstUnknown_kVstSmpte25fps
#define kVstSmpte2997fps             fstUnknown_kVstSmpte2997fps
#define kVstSmpte30fps               fstUnknown_kVstSmpte30fps
#define kVstSmpte2997dfps            fstUnknown_kVstSmpte2997dfps
#define kVstSmpte30dfps              fstUnknown_kVstSmpte30dfps
#define kVstSmpteFilm16mm            fstUnknown_kVstSmpteFilm16mm
#define kVstSmpteFilm35mm            fstUnknown_kVstSmpteFilm35mm
#define kVstSmpte239fps              fstUnknown_kVstSmpte239fps
#define kVstSmpte249fps              fstUnknown_kVstSmpte249fps
#define kVstSmpte599fps              fstUnknown_kVstSmpte599fps
#define kVstSmpte60fps               fstUnknown_kVstSmpte60fps
#define VstTimeInfo                  fstUnknown_VstTimeInfo

#include <pluginterfaces/fst/aeffectx.h>

#undef audioMasterIOChanged
#undef audioMasterUpdateDisplay
#undef audioMasterVendorSpecific
#undef effSetBypass
#undef effGetTailSize
#undef effKeysRequired
#undef effGetNumMidiInputChannels
#undef effGetNumMidiOutputChannels
#undef kVstPinIsActive
#undef kVstPinIsStereo
#undef kVstPinUseSpeaker
#undef kSpeakerArrStereoSurround
#undef kSpeakerArrStereoCenter
#undef kSpeakerArrStereoSide
#undef kSpeakerArrStereoCLfe
#undef kSpeakerArr30Cine
#undef kSpeakerArr30Music
#undef kSpeakerArr31Cine
#undef kSpeakerArr31Music
#undef kSpeakerArr40Cine
#undef kSpeakerArr40Music
#undef kSpeakerArr41Cine
#undef kSpeakerArr41Music
#undef kSpeakerArr50
#undef kSpeakerArr51
#undef kSpeakerArr60Cine
#undef kSpeakerArr60Music
#undef kSpeakerArr61Cine
#undef kSpeakerArr61Music
#undef kSpeakerArr70Cine
#undef kSpeakerArr70Music
#undef kSpeakerArr71Cine
#undef kSpeakerArr71Music
#undef kSpeakerArr80Cine
#undef kSpeakerArr80Music
#undef kSpeakerArr81Cine
#undef kSpeakerArr81Music
#undef kSpeakerC
#undef kSpeakerLfe
#undef kSpeakerLs
#undef kSpeakerRs
#undef kSpeakerLc
#undef kSpeakerRc
#undef kSpeakerS
#undef kSpeakerSl
#undef kSpeakerSr
#undef kSpeakerTm
#undef kSpeakerTfl
#undef kSpeakerTfc
#undef kSpeakerTfr
#undef kSpeakerTrl
#undef kSpeakerTrc
#undef kSpeakerTrr
#undef kSpeakerLfe2
#undef kVstSmpte24fps
#undef kVstSmpte25fps
#undef kVstSmpte2997fps
#undef kVstSmpte30fps
#undef kVstSmpte2997dfps
#undef kVstSmpte30dfps
#undef kVstSmpteFilm16mm
#undef kVstSmpteFilm35mm
#undef kVstSmpte239fps
#undef kVstSmpte249fps
#undef kVstSmpte599fps
#undef kVstSmpte60fps
#undef VstTimeInfo

// Host callback opcodes. Typed, because the client keeps some of them in
// members of the host-opcode type.
constexpr AudioMasterOpcodesX audioMasterIOChanged      = static_cast<AudioMasterOpcodesX> (13);
constexpr AudioMasterOpcodesX audioMasterVendorSpecific = static_cast<AudioMasterOpcodesX> (35);
constexpr AudioMasterOpcodesX audioMasterUpdateDisplay  = static_cast<AudioMasterOpcodesX> (42);

// Dispatcher opcodes.
enum
{
    effSetBypass                = 44,
    effGetTailSize              = 52,
    effKeysRequired             = 57,
    effGetMidiKeyName           = 66,
    effGetNumMidiInputChannels  = 78,
    effGetNumMidiOutputChannels = 79
};

// Longest name a host buffer holds, and the record that asks for the name
// of one MIDI key.
enum { kVstMaxNameLen = 64 };

struct MidiKeyName
{
    int thisProgramIndex;
    int thisKeyNumber;
    char keyName[kVstMaxNameLen];
    int reserved;
    int flags;
};

static_assert (sizeof (MidiKeyName) == 80, "MIDI key-name record is 80 bytes");

// Pin property flags.
enum
{
    kVstPinIsActive   = 1 << 0,
    kVstPinIsStereo   = 1 << 1,
    kVstPinUseSpeaker = 1 << 2
};

// Speaker arrangement types (the ones FST knows: empty -1, mono 0,
// stereo 1, 10.2 at 28, user-defined -2).
enum
{
    kSpeakerArrStereoSurround = 2,
    kSpeakerArrStereoCenter   = 3,
    kSpeakerArrStereoSide     = 4,
    kSpeakerArrStereoCLfe     = 5,
    kSpeakerArr30Cine         = 6,
    kSpeakerArr30Music        = 7,
    kSpeakerArr31Cine         = 8,
    kSpeakerArr31Music        = 9,
    kSpeakerArr40Cine         = 10,
    kSpeakerArr40Music        = 11,
    kSpeakerArr41Cine         = 12,
    kSpeakerArr41Music        = 13,
    kSpeakerArr50             = 14,
    kSpeakerArr51             = 15,
    kSpeakerArr60Cine         = 16,
    kSpeakerArr60Music        = 17,
    kSpeakerArr61Cine         = 18,
    kSpeakerArr61Music        = 19,
    kSpeakerArr70Cine         = 20,
    kSpeakerArr70Music        = 21,
    kSpeakerArr71Cine         = 22,
    kSpeakerArr71Music        = 23,
    kSpeakerArr80Cine         = 24,
    kSpeakerArr80Music        = 25,
    kSpeakerArr81Cine         = 26,
    kSpeakerArr81Music        = 27
};

// Speaker types (FST knows M 0, L 1 and R 2).
enum
{
    kSpeakerC    = 3,
    kSpeakerLfe  = 4,
    kSpeakerLs   = 5,
    kSpeakerRs   = 6,
    kSpeakerLc   = 7,
    kSpeakerRc   = 8,
    kSpeakerS    = 9,
    kSpeakerSl   = 10,
    kSpeakerSr   = 11,
    kSpeakerTm   = 12,
    kSpeakerTfl  = 13,
    kSpeakerTfc  = 14,
    kSpeakerTfr  = 15,
    kSpeakerTrl  = 16,
    kSpeakerTrc  = 17,
    kSpeakerTrr  = 18,
    kSpeakerLfe2 = 19
};

// SMPTE frame rates of the time-info record.
enum
{
    kVstSmpte24fps    = 0,
    kVstSmpte25fps    = 1,
    kVstSmpte2997fps  = 2,
    kVstSmpte30fps    = 3,
    kVstSmpte2997dfps = 4,
    kVstSmpte30dfps   = 5,
    kVstSmpteFilm16mm = 6,
    kVstSmpteFilm35mm = 7,
    kVstSmpte239fps   = 10,
    kVstSmpte249fps   = 11,
    kVstSmpte599fps   = 12,
    kVstSmpte60fps    = 13
};

// The time-info record that the host returns for its get-time callback:
// 88 bytes, the SMPTE fields inside them.
struct VstTimeInfo
{
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    int timeSigNumerator;
    int timeSigDenominator;
    int smpteOffset;
    int smpteFrameRate;
    int samplesToNextClock;
    int flags;
};

static_assert (sizeof (VstTimeInfo) == 88, "time-info record is 88 bytes");
static_assert (__builtin_offsetof (VstTimeInfo, smpteOffset) == 72, "time-info SMPTE offset at 72");
static_assert (__builtin_offsetof (VstTimeInfo, flags) == 84, "time-info flags at 84");

// The fields of the effect record that hosts read, where hosts read them.
static_assert (sizeof (void*) != 8 || __builtin_offsetof (AEffect, numPrograms) == 40, "effect record layout");
static_assert (sizeof (void*) != 8 || __builtin_offsetof (AEffect, flags) == 56, "effect record layout");
static_assert (sizeof (void*) != 8 || __builtin_offsetof (AEffect, initialDelay) == 80, "effect record layout");
static_assert (sizeof (void*) != 8 || __builtin_offsetof (AEffect, object) == 96, "effect record layout");
static_assert (sizeof (void*) != 8 || __builtin_offsetof (AEffect, uniqueID) == 112, "effect record layout");
static_assert (sizeof (void*) != 8 || __builtin_offsetof (AEffect, processReplacing) == 120, "effect record layout");
static_assert (sizeof (void*) != 8 || __builtin_offsetof (AEffect, processDoubleReplacing) == 128, "effect record layout");
