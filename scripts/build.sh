#!/usr/bin/env bash
# Builds the three plug-in files (VST3, VST2, AAX) and says where they are.
# Extra arguments go to CMake's configure step, e.g. -DHALVOREK_COPY_PLUGINS=ON.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/setup.sh"
halvorek_install_missing

build="${HALVOREK_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
      -DHALVOREK_BUILD_TESTS=OFF -DHALVOREK_BUILD_BENCHMARKS=OFF "$@"
cmake --build "$build" --parallel "$(halvorek_jobs)" --target Halvorek_VST3 Halvorek_VST Halvorek_AAX

# JUCE puts each plug-in file under the build type's name; a -DCMAKE_BUILD_TYPE
# given on the command line wins over the Release above.
config="$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")"
artefacts="$build/builds/Halvorek_artefacts/${config:-Release}"
echo
echo "Plug-in files:"
echo "  VST3: $artefacts/VST3/Halvorek.vst3"
echo "  VST2: $artefacts/VST/libHalvorek.so"
echo "  AAX:  $artefacts/AAX/Halvorek.aaxplugin/Contents/x86_64-linux/Halvorek.so"
