#!/usr/bin/env bash
# make-man-page.sh HELP2MAN PROGRAM VERSION SECTIONS OUTPUT: PROGRAM's man page, gzipped as
# OUTPUT.gz, made by help2man from its --help, with the sections of SECTIONS (help2man's include
# format); kx9ctl's also holds every command's own --help. The window's help is partly Chinese
# (Qt's own texts): the page is UTF-8.
set -euo pipefail
help2man=$1 program=$2 version=$3 sections=$4 output=$5
name=$(basename "$program")
include=$(mktemp)
trap 'rm -f "$include"' EXIT
cat "$sections" >"$include"

# Help text as roff: backslashes shown as such, no line taken for a request.
roff_text() { sed -e 's/\\/\\e/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"; }

if [ "$name" = kx9ctl ]; then
    printf '[COMMANDS]\n' >>"$include"
    commands=$("$program" --help | sed -n '/^commands:/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p')
    [ -n "$commands" ] || { echo "make-man-page.sh: kx9ctl --help lists no command" >&2; exit 1; }
    for command in $commands; do
        printf '.SS %s\n.nf\n' "$command"
        "$program" "$command" --help | roff_text
        printf '.fi\n'
    done >>"$include"
fi

# Run by its name, so that its help shows no build folder.
PATH="$(dirname "$program"):$PATH" "$help2man" --locale=C.UTF-8 --no-info --section 1 \
    --version-string="$name $version" --include "$include" --output "$output" "$name"
gzip -9nf "$output"
