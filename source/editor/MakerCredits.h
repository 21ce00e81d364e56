#pragma once

// Credits and rights line shown in the About box. The maker supplies the
// wording; these are the vendor's neutral defaults.
namespace MakerCredits
{
    inline constexpr const char* designer = "QUELT-AUDIO";
    inline constexpr const char* brand = "QUELT-AUDIO";
    inline constexpr const char* firstDistributor = "QUELT-AUDIO";
    inline constexpr const char* secondDistributor = "QUELT-AUDIO Distribution";
    inline constexpr const char* distributorSeparator = " / ";

    inline constexpr const char* rightsLine = "(C) 2026 QUELT-AUDIO. All rights reserved.";

    // Role labels; each credit line reads label + " : " + names.
    inline constexpr const char* labelSeparator = " : ";

    namespace english
    {
        inline constexpr const char* soundDesign = "Sound Design";
        inline constexpr const char* uiDesign = "UI Design";
        inline constexpr const char* development = "Development";
        inline constexpr const char* distribution = "Distribution";
    }

    namespace japanese
    {
        inline constexpr const char* soundDesign = u8"サウンドデザイン";
        inline constexpr const char* uiDesign = u8"UIデザイン";
        inline constexpr const char* development = u8"開発";
        inline constexpr const char* distribution = u8"販売";
    }
}
