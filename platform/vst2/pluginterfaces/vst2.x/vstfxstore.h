// Layout of the VST2 preset and bank containers ("CcnK" chunks).
// Written from the published byte layout: every field is a big-endian
// 32-bit value in the file, and the opaque chunk follows the fixed header.
// The framework includes this inside a namespace of its own, so it must not
// include anything itself.
#pragma once

struct fxProgram
{
    int chunkMagic;        // 'CcnK'
    int byteSize;          // size of what follows this field
    int fxMagic;           // 'FxCk' (parameters) or 'FPCh' (opaque chunk)
    int version;
    int fxID;              // the plug-in's unique ID
    int fxVersion;         // the plug-in's version
    int numParams;
    char prgName[28];

    union
    {
        float params[1];
        struct
        {
            int size;
            char chunk[1];
        } data;
    } content;
};

struct fxBank
{
    int chunkMagic;        // 'CcnK'
    int byteSize;          // size of what follows this field
    int fxMagic;           // 'FxBk' (programs) or 'FBCh' (opaque chunk)
    int version;
    int fxID;              // the plug-in's unique ID
    int fxVersion;         // the plug-in's version
    int numPrograms;
    int currentProgram;
    char future[124];

    union
    {
        fxProgram programs[1];
        struct
        {
            int size;
            char chunk[1];
        } data;
    } content;
};

static_assert (sizeof (int) == 4, "the bank layout needs 32-bit ints");
static_assert (__builtin_offsetof (fxBank, content) == 156, "bank header is 156 bytes");
static_assert (__builtin_offsetof (fxProgram, content) == 56, "program header is 56 bytes");
