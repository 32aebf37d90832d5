#!/usr/bin/env bash
# The Debian changelog made from NEWS.md's newest entry (cmake/debian_changelog.cmake,
# run as a script): a whole changelog compared byte for byte with one written
# by hand, the RFC 2822 dates of a table of days, and the faults of NEWS.md
# and of the maintainer that stop the configure, each with its message.
#
#   test_debian_changelog.sh CMAKE GENERATOR
set -euo pipefail

cmake=$1 generator=$2
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
maintainer="Jane Doe <jane@example.org>"

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Runs the generator on the NEWS file news for version, with maintainer; its
# changelog goes to $scratch/changelog, its messages to $scratch/messages.
generate() {
    local news=$1 version=$2 who=$3
    rm -f "$scratch/changelog"
    "$cmake" -D NEWS="$news" -D VERSION="$version" -D MAINTAINER="$who" -D OUTPUT="$scratch/changelog" \
        -P "$generator" > "$scratch/messages" 2>&1
}

# A whole changelog: the newest entry alone, its points wrapped under 80
# columns, Markdown's marks left out, ';' and '[' ']' kept.
if generate "$here/news-two-entries.md" 2.1 "$maintainer"; then
    if ! cmp -s "$here/changelog-two-entries" "$scratch/changelog"; then
        fail "the changelog of news-two-entries.md differs from changelog-two-entries:"
        diff "$here/changelog-two-entries" "$scratch/changelog" || true
    fi
else
    fail "the generator failed on news-two-entries.md:"
    cat "$scratch/messages"
fi

# The trailer's date: the day of the week across leap days and centuries.
dates=(
    "2026-12-13|Sun, 13 Dec 2026"
    "2024-02-29|Thu, 29 Feb 2024"
    "2000-02-29|Tue, 29 Feb 2000"
    "2000-03-01|Wed, 01 Mar 2000"
    "1999-12-31|Fri, 31 Dec 1999"
    "2027-01-01|Fri, 01 Jan 2027"
    "2100-03-01|Mon, 01 Mar 2100"
    "2026-03-09|Mon, 09 Mar 2026"
)
for row in "${dates[@]}"; do
    date=${row%%|*} expected=${row#*|}
    printf '## 1.0 (%s)\n\n- A point.\n' "$date" > "$scratch/news.md"
    if ! generate "$scratch/news.md" 1.0 "$maintainer"; then
        fail "the generator refused the date $date:"
        cat "$scratch/messages"
        continue
    fi
    trailer=$(tail -n 1 "$scratch/changelog")
    [ "$trailer" = " -- $maintainer  $expected 00:00:00 +0000" ] || fail "$date gave the trailer '$trailer'"
done

# Faults that stop the configure: the NEWS text (after \n, lines) or the
# maintainer, and words that the message must hold.
faults=(
    "## 0.9 (2026-12-13)\n\n- A point.|1.0|$maintainer|is for version 0.9, but project() in CMakeLists.txt says 1.0: add an entry '## 1.0 (YYYY-MM-DD)'"
    "## 1.0 (2026-12-13)\n\nA paragraph.\n\n- A point.|1.0|$maintainer|news.md:3: the newest entry holds only points"
    "## 1.0 (2026-12-13)\n\n- A point.\n### A heading|1.0|$maintainer|news.md:4: the newest entry holds only points"
    "## 1.0\n\n- A point.|1.0|$maintainer|news.md:1: the newest entry's heading is not '## VERSION (YYYY-MM-DD)'"
    "# News\n\nNothing yet.|1.0|$maintainer|has no entry"
    "## 1.0 (2026-12-13)\n\n## 0.9 (2026-01-01)\n\n- A point.|1.0|$maintainer|newest entry, 1.0, has no points"
    "## 1.0 (2100-02-29)\n\n- A point.|1.0|$maintainer|the date 2100-02-29 has no day 29"
    "## 1.0 (2026-04-31)\n\n- A point.|1.0|$maintainer|the date 2026-04-31 has no day 31"
    "## 1.0 (2026-13-01)\n\n- A point.|1.0|$maintainer|the date 2026-13-01 has no month 13"
    "## 1.0 (2026-4-1)\n\n- A point.|1.0|$maintainer|'2026-4-1' is not a date written YYYY-MM-DD"
    "## 1.0 (2026-12-13)\n\n- A point.|1.0|Jane Doe|is not a name and an address in angle brackets"
    "## 1.0 (2026-12-13)\n\n- A point.|1.0|<jane@example.org>|is not a name and an address in angle brackets"
)
for row in "${faults[@]}"; do
    IFS='|' read -r news version who words <<< "$row"
    printf "$news\n" > "$scratch/news.md"
    if generate "$scratch/news.md" "$version" "$who"; then
        fail "the generator took what it must refuse ($words)"
    elif [ -e "$scratch/changelog" ]; then
        fail "the generator wrote a changelog before refusing ($words)"
    elif ! tr '\n' ' ' < "$scratch/messages" | tr -s ' ' | grep -qF "$words"; then
        fail "the refusal does not say '$words':"
        cat "$scratch/messages"
    fi
done

if [ $failures -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "the changelog, ${#dates[@]} dates and ${#faults[@]} refusals as expected"
