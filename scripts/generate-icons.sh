#!/usr/bin/env bash
# Rewrites resources/icons/{framework,product}/*.path from their sources: the
# SVG files of the Bootstrap Icons package (MIT) and the Barlow typeface
# (SIL Open Font License), both fetched from the npm registry into a temporary
# folder. Run it after changing resources/icons/generator, then commit the
# .path files. Previews of every icon go to build/icon-previews/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

(cd "$work" && npm pack --silent bootstrap-icons@1.13.2 @expo-google-fonts/barlow@0.4.1 >/dev/null)
mkdir -p "$work/icons" "$work/barlow"
tar xzf "$work"/bootstrap-icons-1.13.2.tgz -C "$work/icons"
tar xzf "$work"/expo-google-fonts-barlow-0.4.1.tgz -C "$work/barlow"

cmake --build "$build" --target icon_generator
"$build/resources/icon_generator" \
    "$work/icons/package/icons" \
    "$work/barlow/package/600SemiBold/Barlow_600SemiBold.ttf" \
    "$work/barlow/package/700Bold/Barlow_700Bold.ttf" \
    "$root/resources/icons" \
    "$build/icon-previews"
