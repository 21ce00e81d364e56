#pragma once

#include <cstdint>

// One factory preset: the values of the 17 preset-carried parameters, each in
// the parameter's own plain unit.
struct PresetValues
{
    const char* name;
    double N1, N2;
    double R1, R2;
    double Lsig1, Lsig2;
    double RL;
    double Ac;
    double lc;
    double Ms, a, k;
    double c;
    double alpha;
    double driveDb;
    double trimDb;
    std::int32_t substeps;
};

// The six factory presets. Their count is the only preset count there is.
inline constexpr PresetValues PresetTable[] =
{
    //  name           N1   N2   R1   R2   Lsig1   Lsig2   RL      Ac       lc    Ms      a    k    c     alpha    drive trim  substeps
    { "Line Iron",    500, 500, 0.5, 0.5, 0.001,  0.001,  600,    0.00025, 0.15, 800000, 150, 120, 0.2,  0.0001,  0.0, -3.9, 2 },
    { "Line Nickel",  500, 500, 0.4, 0.4, 0.0008, 0.0008, 600,    0.00022, 0.14, 600000, 120, 70,  0.26, 0.00006, 0.0, -5.2, 2 },
    { "Mic In",       600, 600, 0.6, 0.6, 0.0012, 0.0012, 2000,   0.0002,  0.12, 900000, 110, 60,  0.3,  0.00012, 0.0, -2.3, 3 },
    { "DI",           400, 400, 0.3, 0.3, 0.0009, 0.0009, 100000, 0.0002,  0.12, 750000, 90,  90,  0.15, 0.00015, 0.0, -5.0, 3 },
    { "Vintage",      500, 500, 0.7, 0.7, 0.0015, 0.0015, 600,    0.00028, 0.16, 850000, 140, 180, 0.1,  0.0006,  0.0, -3.7, 3 },
    { "Saturator",    300, 300, 0.4, 0.4, 0.002,  0.002,  10000,  0.00018, 0.1,  550000, 70,  50,  0.1,  0.0002,  0.0, -6.6, 4 },
};

inline constexpr int presetCount = (int) (sizeof (PresetTable) / sizeof (PresetTable[0]));
static_assert (presetCount == 6);
