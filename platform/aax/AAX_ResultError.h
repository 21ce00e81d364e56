#pragma once

#include "AAX.h"

#include <stdexcept>
#include <string>

// A failing result, thrown so that it leaves the description in one piece.
class AAX_ResultError : public std::runtime_error
{
public:
    explicit AAX_ResultError (AAX_Result resultIn)
        : std::runtime_error ("AAX result " + std::to_string (resultIn)),
          result (resultIn)
    {
    }

    AAX_Result Result() const noexcept { return result; }

    // Throws for anything but AAX_SUCCESS.
    static void Check (AAX_Result r)
    {
        if (r != AAX_SUCCESS)
            throw AAX_ResultError (r);
    }

private:
    AAX_Result result;
};
