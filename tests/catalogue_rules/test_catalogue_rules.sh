#!/usr/bin/env bash
# Builds the consumer project against an installed kaldrun (PREFIX, made by
# `cmake --install`) and checks, after each change of its sources, which of
# its two catalogues were made anew: the game's (en fr pl, checked first) and
# the Polish one (pl alone, in polish/). A catalogue counts as made anew when
# its files' inode or modification time changed (each run renames new files
# into place). Also: the files are the bytes kaldrun makes by hand, a broken
# source fails the build with the tools' own messages and leaves the old
# catalogue, which the next build tries again.
#
#   test_catalogue_rules.sh 'Ninja' PREFIX           the CMake package, with Ninja
#   test_catalogue_rules.sh 'Unix Makefiles' PREFIX  the CMake package, with make
#   test_catalogue_rules.sh make-fragment PREFIX     kaldrun.mk, with GNU make
set -euo pipefail

mode=$1 prefix=$2
here=$(cd "$(dirname "$0")" && pwd)
examples=$here/../../examples
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

project=$scratch/consumer
cp -r "$here/consumer" "$project"
mkdir "$project/game"
cp -r "$examples/NLS" "$project/game/NLS"
nls=$project/game/NLS
# A source that no catalogue lists.
cp "$nls/TANGLOR.FR" "$nls/TANGLOR.DE"
cp -r "$nls" "$scratch/original"

case $mode in
make-fragment)
    out=$project/build
    run_build() { make -k -C "$project" KALDRUN_MK="$prefix/share/kaldrun/kaldrun.mk"; }
    ;;
Ninja | "Unix Makefiles")
    out=$scratch/build
    if ! cmake -S "$project" -B "$out" -G "$mode" -D CMAKE_PREFIX_PATH="$prefix" > "$scratch/configure" 2>&1; then
        cat "$scratch/configure"
        exit 1
    fi
    keep_going=-k
    [ "$mode" = Ninja ] && keep_going="-k 0"
    # shellcheck disable=SC2086
    run_build() { cmake --build "$out" -- $keep_going; }
    ;;
*)
    echo "unknown mode $mode" >&2
    exit 2
    ;;
esac

# The identity of a catalogue's files (inode, modification time), or "none".
identity() { stat -c '%i %.9Y' "$@" 2> /dev/null || echo none; }
game() { identity "$out/tanglor.lng" "$out/DEFAULT.LNG"; }
polish() { identity "$out/polish/tanglor.lng"; }

# Runs the build, named WHAT, and checks it: exit status 0 or "fails", and
# for each catalogue "new" or "same".
build() {
    local what=$1 want_status=$2 want_game=$3 want_polish=$4
    local game_before polish_before status=0
    game_before=$(game) polish_before=$(polish)
    run_build > "$scratch/build.out" 2>&1 || status=$?
    if [ "$want_status" = fails ]; then
        [ $status -ne 0 ] || fail "$what: the build succeeded"
    else
        [ $status -eq 0 ] || fail "$what: the build failed with status $status"
    fi
    local game_now polish_now
    game_now=$(game) polish_now=$(polish)
    [ "$([ "$game_now" = "$game_before" ] && echo same || echo new)" = "$want_game" ] \
        || fail "$what: the game's catalogue is not $want_game"
    [ "$([ "$polish_now" = "$polish_before" ] && echo same || echo new)" = "$want_polish" ] \
        || fail "$what: the Polish catalogue is not $want_polish"
    if [ $failures -ne 0 ]; then
        echo "--- output of the build ($what):"
        cat "$scratch/build.out"
        echo "$failures failure(s) in $mode"
        exit 1
    fi
}

# Checks that every line of the file expected appears, whole, in the output
# of the last build.
printed() {
    local what=$1 expected=$2 line
    while IFS= read -r line; do
        grep -qFx -- "$line" "$scratch/build.out" || fail "$what: the build did not print: $line"
    done < "$expected"
}

# What the installed tools print, and make, run by hand in a copy of the
# sources: the expected messages and files.
by_hand() {
    rm -rf "$scratch/hand"
    mkdir "$scratch/hand"
    cp -r "$nls" "$scratch/hand/NLS"
    (cd "$scratch/hand" && "$prefix/bin/kaldrun" "$@" > "$scratch/hand/kaldrun.out" 2>&1) || true
}
check_by_hand() { "$prefix/bin/kaldrun-check" -C "$project/game" -- "$@" > "$scratch/check.out" 2>&1 || true; }
# Replaces a file keeping it newer than any catalogue: cp onto the source.
put() { cp "$1" "$2" && touch "$2"; }

build "first build" 0 new new
cmp -s "$out/tanglor.lng" "$here/../packages/expected/tanglor.lng" || fail "tanglor.lng is not the example's catalogue"
cmp -s "$out/DEFAULT.LNG" "$here/../packages/expected/DEFAULT.LNG" || fail "DEFAULT.LNG is not the example's"
by_hand pl
cmp -s "$out/polish/tanglor.lng" "$scratch/hand/tanglor.lng" || fail "polish/tanglor.lng is not what kaldrun pl makes"
[ ! -e "$out/polish/DEFAULT.LNG" ] || fail "a DEFAULT.LNG was made without en"
build "second build" 0 same same

touch "$nls/TANGLOR.FR"
build "FR touched" 0 new same
build "after FR" 0 same same
touch "$nls/TANGLOR.PL"
build "PL touched" 0 new new
touch "$nls/TANGLOR.DE"
build "DE (listed nowhere) touched" 0 same same
touch "$nls/TANGLOR.EN"
build "EN touched" 0 new same
build "after EN" 0 same same

# A line kaldrun refuses: the checked catalogue fails at kaldrun-check, the
# other at kaldrun, each with its message; both keep their old files, and the
# next build tries again.
cp "$out/tanglor.lng" "$scratch/game.lng"
cp "$out/polish/tanglor.lng" "$scratch/polish.lng"
echo "9.9 a line without its colon" >> "$nls/TANGLOR.PL"
by_hand pl
check_by_hand en fr pl
grep -q 'ERROR' "$scratch/hand/kaldrun.out" || fail "kaldrun by hand did not refuse the broken source"
for attempt in "broken PL" "broken PL, again"; do
    build "$attempt" fails same same
    printed "$attempt" "$scratch/hand/kaldrun.out"
    printed "$attempt" "$scratch/check.out"
done
cmp -s "$out/tanglor.lng" "$scratch/game.lng" || fail "the failed build changed tanglor.lng"
cmp -s "$out/polish/tanglor.lng" "$scratch/polish.lng" || fail "the failed build changed polish/tanglor.lng"
[ ! -e "$out/polish/DEFAULT.LNG" ] || fail "the failed build made polish/DEFAULT.LNG"
put "$scratch/original/TANGLOR.PL" "$nls/TANGLOR.PL"
build "PL mended" 0 new new
cmp -s "$out/tanglor.lng" "$here/../packages/expected/tanglor.lng" || fail "tanglor.lng is not the example's again"

# Conversions that kaldrun copies without a word but kaldrun-check refuses:
# only the checked catalogue fails, before kaldrun runs.
LC_ALL=C sed 's/^2\.5:/2.5:%s %u /' "$scratch/original/TANGLOR.FR" > "$scratch/bad.fr"
put "$scratch/bad.fr" "$nls/TANGLOR.FR"
check_by_hand en fr pl
grep -q 'error' "$scratch/check.out" || fail "kaldrun-check by hand found no error in the changed FR"
build "FR with wrong conversions" fails same same
printed "FR with wrong conversions" "$scratch/check.out"
grep -q 'computed EN lang block' "$scratch/build.out" && fail "kaldrun ran after the check failed"
put "$scratch/original/TANGLOR.FR" "$nls/TANGLOR.FR"
build "FR mended" 0 new same
build "last build" 0 same same

# Two catalogues into one directory would write the same tanglor.lng, the
# last rule silently winning: the second is refused before anything is built.
twice=$scratch/twice
mkdir "$twice"
cp -r "$project/game" "$twice/game"
if [ "$mode" = make-fragment ]; then
    printf 'all:\ninclude $(KALDRUN_MK)\n$(call kaldrun_add_catalogue,one,game,en fr,build)\n$(call kaldrun_add_catalogue,two,game,pl,build)\n' \
        > "$twice/Makefile"
    make -C "$twice" KALDRUN_MK="$prefix/share/kaldrun/kaldrun.mk" > "$scratch/twice.out" 2>&1 && fail "make took two catalogues into one directory"
else
    printf 'cmake_minimum_required(VERSION 3.25)\nproject(twice NONE)\nfind_package(kaldrun REQUIRED)\nkaldrun_add_catalogue(TARGET one SOURCE_DIR game LANGUAGES en fr)\nkaldrun_add_catalogue(TARGET two SOURCE_DIR game LANGUAGES pl)\n' \
        > "$twice/CMakeLists.txt"
    cmake -S "$twice" -B "$twice/build" -G "$mode" -D CMAKE_PREFIX_PATH="$prefix" > "$scratch/twice.out" 2>&1 \
        && fail "cmake took two catalogues into one directory"
fi
{ grep -q "already gets the" "$scratch/twice.out" && tr -s " \n" "  " < "$scratch/twice.out" | grep -q "catalogue of one; give two an"; } \
    || { fail "two catalogues into one directory: not refused by name"; cat "$scratch/twice.out"; }
[ ! -e "$twice/build/tanglor.lng" ] || fail "two catalogues into one directory: a catalogue was made"

if [ $failures -ne 0 ]; then
    echo "--- output of the last build:"
    cat "$scratch/build.out"
    echo "$failures failure(s) in $mode"
    exit 1
fi
echo "$mode: each catalogue made anew exactly when one of its sources changed"
