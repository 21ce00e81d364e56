/*
 * Checks that a default-constructed TransformerParameters holds the expected default in each of
 * its seventeen fields.
 */
#include "TransformerParameters.h"

#include <gtest/gtest.h>

TEST (TransformerParameters, DefaultConstructorSetsDefaults)
{
    const TransformerParameters p;

    EXPECT_EQ (p.N1, 500.0);
    EXPECT_EQ (p.N2, 500.0);
    EXPECT_EQ (p.R1, 0.5);
    EXPECT_EQ (p.R2, 0.5);
    EXPECT_EQ (p.Lsig1, 0.001);
    EXPECT_EQ (p.Lsig2, 0.001);
    EXPECT_EQ (p.RL, 600.0);
    EXPECT_EQ (p.Ac, 0.00025);
    EXPECT_EQ (p.lc, 0.15);
    EXPECT_EQ (p.Ms, 800000.0);
    EXPECT_EQ (p.a, 150.0);
    EXPECT_EQ (p.k, 100.0);
    EXPECT_EQ (p.c, 0.2);
    EXPECT_EQ (p.alpha, 0.0001);
    EXPECT_EQ (p.driveGain10, 10.0);
    EXPECT_EQ (p.trimDb, 0.0);
    // A default of 1 sits at the bottom of the 1..16 range the model clamps substeps into.
    EXPECT_EQ (p.substeps, 1);
}
