#!/usr/bin/env bash
# Keeps the catalogues in translations/ current with the sources, with Qt's lupdate:
#   tools/translations.sh          takes in new source texts (to be translated) and drops the
#                                  translations whose source text is gone
#   tools/translations.sh --check  changes nothing; fails when a shown text has no finished
#                                  translation or a translation's source text is gone
set -euo pipefail
cd "$(dirname "$0")/.."

lupdate=$(command -v lupdate || true)
[ -n "$lupdate" ] || lupdate=/usr/lib/qt6/bin/lupdate
[ -x "$lupdate" ] || { echo "tools/translations.sh: lupdate not found (Debian: qt6-l10n-tools)" >&2; exit 1; }

# Every folder whose texts a window shows.
sources=(app editor station link provision document)
check=0
[ "${1:-}" = "--check" ] && check=1

status=0
for ts in translations/*.ts; do
    if [ "$check" -eq 0 ]; then
        "$lupdate" -silent -I . -locations none -no-obsolete -source-language zh_CN "${sources[@]}" -ts "$ts"
        continue
    fi
    scratch=$(mktemp -d)
    cp "$ts" "$scratch/"
    "$lupdate" -silent -I . -locations none -source-language zh_CN "${sources[@]}" -ts "$scratch/$(basename "$ts")"
    # lupdate marks a new text unfinished and one whose source is gone vanished (or obsolete).
    faults=$(grep -n -B3 -E 'type="(unfinished|vanished|obsolete)"' "$scratch/$(basename "$ts")" |
        sed -n 's/.*<source>\(.*\)<\/source>.*/\1/p' || true)
    if [ -n "$faults" ] || ! cmp -s "$ts" "$scratch/$(basename "$ts")"; then
        printf '%s is not current with the sources (run tools/translations.sh, then translate):\n' "$ts" >&2
        [ -n "$faults" ] && printf '  %s\n' "$faults" >&2
        diff -u "$ts" "$scratch/$(basename "$ts")" | head -n 40 >&2 || true
        status=1
    fi
    rm -rf "$scratch"
done
exit "$status"
