#pragma once

#include <cstdint>

// Physical transformer values handed to a TransformerModel, copied by value.
struct TransformerParameters
{
    double N1;          // primary turns
    double N2;          // secondary turns
    double R1;          // primary winding resistance, ohm
    double R2;          // secondary winding resistance, ohm
    double Lsig1;       // primary leakage inductance, H
    double Lsig2;       // secondary leakage inductance, H
    double RL;          // load resistance, ohm
    double Ac;          // core cross-section area, m^2
    double lc;          // magnetic path length, m
    double Ms;          // saturation magnetisation, A/m
    double a;           // core shape parameter, A/m
    double k;           // core pinning parameter, A/m
    double c;           // reversible fraction, 0..1
    double alpha;       // inter-domain coupling
    double driveGain10; // ten times the linear drive gain (10 = 0 dB)
    double trimDb;      // output trim, dB
    std::int32_t substeps;

    constexpr TransformerParameters() noexcept
        : N1 (500.0),
          N2 (500.0),
          R1 (0.5),
          R2 (0.5),
          Lsig1 (0.001),
          Lsig2 (0.001),
          RL (600.0),
          Ac (0.00025),
          lc (0.15),
          Ms (800000.0),
          a (150.0),
          k (100.0),
          c (0.2),
          alpha (0.0001),
          driveGain10 (10.0),
          trimDb (0.0),
          substeps (1)
    {
    }
};
