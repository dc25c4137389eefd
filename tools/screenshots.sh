#!/usr/bin/env bash
# Pictures of the main window as it opens, offscreen, in each language, for the README:
#   tools/screenshots.sh [BUILD_DIR]    writes docs/main-window-zh.png and docs/main-window-en.png
# BUILD_DIR (default build) holds a build of the window tests (kx9_window_pictures).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
pictures="$build/tests/editor/kx9_window_pictures"
[ -x "$pictures" ] || cmake --build "$build" --target kx9_window_pictures
mkdir -p docs
for language in zh en; do
    # A home of its own: no remembered port or settings of the user's show in the picture.
    home=$(mktemp -d)
    HOME="$home" XDG_CONFIG_HOME="$home/.config" QT_QPA_PLATFORM=offscreen \
        "$pictures" "$language" "docs/main-window-$language.png"
    rm -rf "$home"
    echo "docs/main-window-$language.png"
done
