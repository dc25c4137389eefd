#!/usr/bin/env bash
# usage: release_date_test.sh VERSION DATE CHANGELOG.md METAINFO DEBIAN_CHANGELOG.gz
# The version and release date that CMakeLists.txt sets are the ones every place that shows them
# carries: CHANGELOG.md's newest section, the metainfo's release and the Debian changelog's entry.
set -u
version=$1 date=$2 changelog=$3 metainfo=$4 debian=$5
status=0
check() {  # check WHAT GOT WANTED
    if [ "$2" = "$3" ]; then
        echo "ok   $1: $2"
    else
        echo "FAIL $1: \"$2\", expected \"$3\""
        status=1
    fi
}
check "CHANGELOG.md's newest section" "$(grep -m1 '^## ' "$changelog")" "## $version ($date)"
check "the metainfo's release" "$(grep -o '<release [^>]*>' "$metainfo")" "<release version=\"$version\" date=\"$date\"/>"
entry=$(zcat "$debian")
check "the Debian changelog's version" "$(head -n 1 <<<"$entry" | grep -o '([^)]*)')" "($version)"
check "the Debian changelog's date" "$(date -u -d "$(sed -n 's/^ -- .*  //p' <<<"$entry")" +%F)" "$date"
exit $status
