#!/usr/bin/env bash
# Installs the dependencies, builds the plug-in in Release and installs it
# where Linux hosts look for plug-ins (~/.vst3 and ~/.vst).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-release"

"$root/scripts/install-dependencies.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DSAVU_BUILD_TESTS=OFF -DSAVU_BUILD_BENCHMARKS=OFF
cmake --build "$build" --target Savu_All

artefacts="$build/formats/Savu_artefacts/Release"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Olvane-Savu.vst3"
cp -R "$artefacts/VST3/Olvane-Savu.vst3" "$HOME/.vst3/"
mkdir -p "$HOME/.vst"
cp "$artefacts/VST/Olvane-Savu.so" "$HOME/.vst/"
echo "Installed $HOME/.vst3/Olvane-Savu.vst3 and $HOME/.vst/Olvane-Savu.so"
