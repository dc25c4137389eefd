#!/usr/bin/env bash
# make-man-page.sh HELP2MAN PROGRAM VERSION SECTIONS OUTPUT: PROGRAM's man page, gzipped as
# OUTPUT.gz, made by help2man from its --help, with the sections of SECTIONS (help2man's include
# format); kx9ctl's also holds every command's own --help. Everything runs in the C locale, so the
# page is English throughout (the window's Qt texts are otherwise Chinese). help2man would run
# the usage lines and an example's commands into one paragraph: they become the SYNOPSIS and
# EXAMPLES sections, one line each, and help2man reads the rest of the help.
set -euo pipefail
help2man=$1 program=$2 version=$3 sections=$4 output=$5
name=$(basename "$program")
export LC_ALL=C
unset LANGUAGE LANG
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat "$sections" >"$work/include"

# Help text as roff: backslashes and minus signs shown as such, no line taken for a request, a
# character beyond ASCII (a dash in a message) as groff's escape of it.
roff_text() {
    sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^\\([.']\\)/\\\\\\&\\1/" |
        perl -CS -pe 's/([^\x00-\x7f])/sprintf("\\[u%04X]", ord $1)/ge'
}
# The program run by its name, so that its help shows no build folder.
help_of() { (exec -a "$name" "$program" "$@" --help); }

help_of >"$work/help"
# The usage block (a "usage:" line and the indented lines under it) and each example block (an
# "example:" line, then its indented commands) go to files of their own; the rest is what
# help2man reads.
awk -v dir="$work" '
    function leave() { block = "" }
    /^[Uu]sage: / { block = "usage"; sub(/^[Uu]sage: +/, ""); print > (dir "/usage"); next }
    /^[Ee]xamples?:/ {
        block = "example"; sub(/^[Ee]xamples?: */, "")
        printf "%s\n", $0 > (dir "/examples"); next
    }
    block != "" && /^[ \t]+[^ \t]/ {
        sub(/^[ \t]+/, "")
        print > (dir "/" (block == "usage" ? "usage" : "examples")); next
    }
    block == "example" && /^$/ { print "" > (dir "/examples") }
    { leave(); print }
' "$work/help" >"$work/rest"
[ -s "$work/usage" ] || { echo "make-man-page.sh: $name --help shows no usage line" >&2; exit 1; }

{
    printf '[SYNOPSIS]\n.nf\n'
    roff_text <"$work/usage"
    printf '.fi\n'
} >>"$work/include"

if [ -s "$work/examples" ]; then
    # An example block: its first line says what it does, the other lines are the commands.
    printf '[EXAMPLES]\n' >>"$work/include"
    roff_text <"$work/examples" | awk '
        BEGIN { head = 1 }
        /^$/ { if (!head) print ".fi"; head = 1; next }
        head { print ".PP"; print toupper(substr($0, 1, 1)) substr($0, 2) ":"; print ".nf"; head = 0; next }
        { print }
        END { if (!head) print ".fi" }' >>"$work/include"
fi

if [ "$name" = kx9ctl ]; then
    printf '[COMMANDS]\n' >>"$work/include"
    commands=$(sed -n '/^commands:/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p' "$work/help")
    [ -n "$commands" ] || { echo "make-man-page.sh: kx9ctl --help lists no command" >&2; exit 1; }
    for command in $commands; do
        printf '.SS %s\n.nf\n' "$command"
        help_of "$command" | roff_text
        printf '.fi\n'
    done >>"$work/include"
fi

# help2man runs a stand-in of the program that prints the help without the blocks above.
mkdir "$work/bin"
printf '#!/bin/sh\nexec cat "%s"\n' "$work/rest" >"$work/bin/$name"
chmod +x "$work/bin/$name"
# (Its own locale only sets how it writes the page: UTF-8, for a name like a button's.)
PATH="$work/bin:$PATH" "$help2man" --locale=C.UTF-8 --no-info --section 1 \
    --version-string="$name $version" --include "$work/include" --output "$output" "$name"
gzip -9nf "$output"
