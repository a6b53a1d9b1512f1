#!/usr/bin/env bash
# Rewrites resources/icons/{framework,product}/*.path from their sources: the
# SVG files of the Bootstrap Icons package (MIT), fetched from the npm
# registry into a temporary folder, and the Barlow typeface in
# resources/fonts/ (SIL Open Font License). Run it after changing
# resources/icons/generator, then commit the .path files. Previews of every
# icon go to build/icon-previews/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

(cd "$work" && npm pack --silent bootstrap-icons@1.13.2 >/dev/null)
mkdir -p "$work/icons"
tar xzf "$work"/bootstrap-icons-1.13.2.tgz -C "$work/icons"

cmake --build "$build" --target icon_generator
"$build/resources/icon_generator" \
    "$work/icons/package/icons" \
    "$root/resources/fonts/Barlow-SemiBold.ttf" \
    "$root/resources/fonts/Barlow-Bold.ttf" \
    "$root/resources/icons" \
    "$build/icon-previews"
