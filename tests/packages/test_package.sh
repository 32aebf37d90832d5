#!/usr/bin/env bash
# Unpacks one package of the project into a scratch directory as a user would,
# runs the example project it holds with its kaldrun and compares the result,
# byte for byte, with expected/: the catalogue files, what kaldrun printed, and
# the list of files in the package. The other tools of the package must run
# on the example too and answer --version with VERSION, each manual page of a
# Linux package must be the page its name says, compressed, and render without
# a warning; the .deb's kaldrun must need no library but the C library, the
# .tar.gz's programs none at all; lintian must find nothing in the .deb.
# find_package(kaldrun) must work with a Linux package's unpacked files as
# its prefix. The manual pages and the Windows README must name the
# project's address, and the .deb its maintainer; a Linux package's
# changelog must be NEWS.md's newest entry; the Windows .zip must hold the
# manual as HTML pages whose links lead to one another.
#
#   test_package.sh deb PACKAGE VERSION    a .deb (dpkg-deb -x), then lintian
#   test_package.sh tgz PACKAGE VERSION    a .tar.gz (tar)
#   test_package.sh zip PACKAGE VERSION WINE WINEPREFIX
#                                          a Windows .zip (unzip), its .exe under wine
#
# The environment names what the build was configured with (ctest sets it):
# KALDRUN_HOMEPAGE, the address that the pages must name, and
# KALDRUN_MAINTAINER, the .deb's maintainer and the changelog's.
#
# With KALDRUN_BLESS=1, a difference rewrites the expected file instead of
# failing (after a deliberate change of the example or of the package).
set -euo pipefail

kind=$1 package=$2 version=$3
homepage=${KALDRUN_HOMEPAGE:?the project address the pages must name, from the build}
# The address as an HTML attribute holds it: an address with a query
# (?a=1&b=2) has its & written &amp;.
html_homepage=$(sed 's/&/\&amp;/g; s/</\&lt;/g; s/>/\&gt;/g; s/"/\&quot;/g' <<< "$homepage")
maintainer=${KALDRUN_MAINTAINER:?the maintainer of the packages, from the build}
tests=$(cd "$(dirname "$0")/.." && pwd)
sources=$(dirname "$tests")
expected=$tests/packages/expected
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Compares the file actual with expected/name, or rewrites it when blessing.
compare_with_expected() {
    local actual=$1 name=$2
    if cmp -s "$actual" "$expected/$name"; then
        echo "same as expected/$name"
    elif [ "${KALDRUN_BLESS:-}" = 1 ]; then
        cp "$actual" "$expected/$name"
        echo "blessed expected/$name"
    else
        fail "$name differs from expected/$name:"
        case $name in
        *.lng | *.LNG) diff <(od -c "$expected/$name") <(od -c "$actual") | head -20 || true ;;
        *) diff "$expected/$name" "$actual" || true ;;
        esac
    fi
}

# Runs a command that must exit 0; a failure counts, and the run goes on.
must_run() {
    if ! "$@" > "$scratch/output" 2>&1; then
        fail "exit status $? from: $*"
        cat "$scratch/output"
    fi
}

# The manual as HTML in the folder manual of the Windows .zip: for every page
# of man/ a file NAME.SECTION.html that is an HTML page titled as that page,
# and that names the project's address; every link of the folder's pages
# leads to a file of the folder, and to an id in it, or to that address;
# no reference to a page of the manual is left without its link, and every
# page links to another; index.html links to every page.
check_html_manual() {
    local manual=$1 source name title page
    local pages=()
    for source in "$sources"/man/*.[1-9]; do
        name=$(basename "$source")
        pages+=("$name")
        page=$manual/$name.html
        if [ ! -s "$page" ]; then
            fail "manual/$name.html is missing or empty"
            continue
        fi
        title="$(echo "${name%.*}" | tr a-z A-Z)(${name##*.})"
        [ "$(head -n 1 "$page")" = "<!DOCTYPE html>" ] || fail "manual/$name.html does not start as an HTML page"
        grep -qF "<title>$title</title>" "$page" || fail "manual/$name.html is not titled $title"
        grep -qF "href=\"$html_homepage\"" "$page" || fail "manual/$name.html does not link to the address $homepage"
        grep -qF "href=\"index.html\"" "$page" || fail "manual/$name.html does not link to the index"
    done
    for name in "${pages[@]}"; do
        grep -qF "href=\"$name.html\"" "$manual/index.html" || fail "manual/index.html does not link to $name.html"
    done
    if ! perl -e '
        my ($manual, $homepage, @pages) = @ARGV;
        my %is_page = map { $_ => 1 } @pages;
        my $bad = 0;
        sub complain { print "$_[0]\n"; $bad = 1; }
        opendir(my $folder, $manual) or die "$manual: $!";
        my @files = sort grep { /\.html\z/ } readdir($folder);
        my (%ids, %files);
        for my $file (@files) {
            open(my $in, "<", "$manual/$file") or die "$file: $!";
            local $/;
            my $html = <$in>;
            $ids{$file} = { map { $_ => 1 } $html =~ /\bid="([^"]*)"/g };
            $files{$file} = $html;
        }
        for my $file (@files) {
            my $html = $files{$file};
            my $to_pages = 0;
            for my $href ($html =~ /\bhref="([^"]*)"/g) {
                next if $href eq $homepage;
                my ($target, $id) = $href =~ /\A([^#]*)(?:#(.*))?\z/;
                $target = $file if $target eq "";
                if ($href =~ m{\A[a-z]+:} || $target =~ m{/} || !-f "$manual/$target") {
                    complain("manual/$file: a link that leads to no file of the folder: $href");
                } elsif (defined $id && !($ids{$target} && $ids{$target}{$id})) {
                    complain("manual/$file: a link to an id that $target lacks: $href");
                }
                $to_pages++ if $target ne $file && $target =~ /\.[1-9]\.html\z/;
            }
            complain("manual/$file links to no other page") if $file ne "index.html" && $to_pages == 0;
            (my $unlinked = $html) =~ s{<a [^>]*><b>[^<]*</b>\([1-9]\)</a>}{}g;
            while ($unlinked =~ m{<b>([^<]*)</b>\(([1-9])\)}g) {
                complain("manual/$file: a reference without its link: $1($2)") if $is_page{"$1.$2"};
            }
        }
        exit $bad;
    ' "$manual" "$html_homepage" "${pages[@]}" > "$scratch/links" 2>&1; then
        fail "the manual's links:"
        cat "$scratch/links"
    fi
}

unpacked=$scratch/unpacked
mkdir "$unpacked"
case $kind in
deb)
    dpkg-deb -x "$package" "$unpacked"
    bin=$unpacked/usr/bin
    examples=$unpacked/usr/share/doc/kaldrun/examples
    depends=$(dpkg-deb -f "$package" Depends)
    echo "Depends: $depends"
    # Computed from the programs: the C library for all, the C++ runtime for
    # all but kaldrun.
    [[ $depends == *"libc6 (>="* ]] || fail "Depends does not name libc6: $depends"
    [[ $depends == *"libstdc++6"* ]] || fail "Depends does not name libstdc++6: $depends"
    # lintian with every tag shown, the informational (-I), experimental
    # (-E) and pedantic ones included, must find nothing: no error, no
    # warning, no hardening tag. An informational tag that a change brings
    # may be accepted here, each with the reason why it cannot or need not be
    # mended; today there is none.
    accepted_tags=()
    lintian -I -E --pedantic "$package" > "$scratch/lintian" 2>&1 || fail "lintian exited with status $?"
    while read -r line; do
        [[ $line == 'running with root privileges'* ]] && continue
        tag=$(awk '{ print $3 }' <<< "$line")
        accepted=no
        for accepted_tag in "${accepted_tags[@]}"; do
            [[ $line == I:* && $tag == "$accepted_tag" ]] && accepted=yes
        done
        [ $accepted = yes ] && echo "lintian (accepted): $line" || fail "lintian: $line"
    done < "$scratch/lintian"
    ;;
tgz)
    tar -xzf "$package" -C "$unpacked"
    bin=$(echo "$unpacked"/*/bin)
    examples=$(echo "$unpacked"/*/share/doc/kaldrun/examples)
    ;;
zip)
    wine=$4
    export WINEPREFIX=$5 WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=d LC_ALL=C.UTF-8
    unzip -q "$package" -d "$unpacked"
    bin=$(echo "$unpacked"/*)
    examples=$bin/examples
    # Texts for Windows have CR LF line ends, every one of them.
    for text in README.txt LICENSE.txt THIRD-PARTY-NOTICES.txt; do
        [ -s "$bin/$text" ] || fail "$text is missing or empty"
        perl -ne '$bad++ unless /\r\n\z/; END { exit($bad ? 1 : 0) }' "$bin/$text" \
            || fail "$text has a line that does not end in CR LF"
    done
    grep -qxF "  $homepage"$'\r' "$bin/README.txt" || fail "README.txt does not name the address $homepage"
    check_html_manual "$bin/manual"
    [ -d "$WINEPREFIX" ] || "$wine" wineboot --init > /dev/null 2>&1
    # A server that stays until the end of the test: one that quits after 3
    # idle seconds can fail a run that starts just then ("Connection reset").
    # It keeps the streams it starts with, which ctest would wait for.
    wineserver=$(dirname "$wine")/wineserver
    "$wineserver" -w
    "$wineserver" -p < /dev/null > /dev/null 2>&1
    trap '"$wineserver" -k; "$wineserver" -w; rm -rf "$scratch"' EXIT
    ;;
*)
    echo "unknown package kind $kind" >&2
    exit 2
    ;;
esac

# In the .deb, kaldrun needs the C library alone (and its loader), checked as
# in the build. The .tar.gz's programs are static, so that they run on any
# x86-64 Linux: no program interpreter, no shared library, and no newer
# kernel than 3.2 asked for in their ABI tag (glibc's minimum for x86-64,
# older than that of every system with glibc 2.17, such as RHEL 7). Run as
# root, each is also run where no library exists at all: in an empty
# directory as its root. Every manual page is a gzip file that groff renders
# without a warning, in the directory of the section that its title line
# names, under that title's name: the list of files alone would not see a
# page installed under another page's name, or not compressed.
if [ "$kind" = deb ]; then
    if ! cmake -D READELF=readelf -D PROGRAM="$bin/kaldrun" -P "$tests/check_needed_libraries.cmake" \
        > "$scratch/needed" 2>&1; then
        fail "the packaged kaldrun needs more than the C library:"
        cat "$scratch/needed"
    fi
fi
if [ "$kind" = tgz ]; then
    for program in "$bin"/*; do
        name=$(basename "$program")
        readelf --program-headers "$program" | grep -q INTERP && fail "$name asks for a program interpreter"
        readelf --dynamic "$program" | grep -q NEEDED && fail "$name needs a shared library"
        kernel=$(readelf --notes "$program" | sed -n 's/.*OS: Linux, ABI: \([0-9.]*\).*/\1/p')
        [ -n "$kernel" ] || fail "$name has no ABI tag"
        [ "$(printf '%s\n' "$kernel" 3.2.0 | sort -V | tail -n 1)" = 3.2.0 ] \
            || fail "$name asks for Linux $kernel, newer than 3.2.0"
        echo "$name: static, for Linux $kernel or later"
    done
    if [ "$(id -u)" -eq 0 ]; then
        root=$scratch/empty-root
        mkdir -p "$root/NLS"
        cp "$bin"/* "$root/"
        cp "$examples"/NLS/* "$root/NLS/"
        for command in "/kaldrun en fr pl" "/kaldrun-check" "/kaldrun-dump --check tanglor.lng" \
            "/kaldrun-po export -o po"; do
            # shellcheck disable=SC2086
            chroot "$root" $command > "$scratch/output" 2>&1 || { fail "$command failed where no library exists:"; cat "$scratch/output"; }
        done
        cmp -s "$root/tanglor.lng" "$expected/tanglor.lng" \
            || fail "the tanglor.lng made where no library exists differs from expected/tanglor.lng"
    else
        echo "not run where no library exists: that needs root (chroot)"
    fi
fi
if [ "$kind" != zip ]; then
    pages=$(find "$unpacked" -path '*/share/man/man*/*.gz' | LC_ALL=C sort)
    [ -n "$pages" ] || fail "no manual page in the package"
    for page in $pages; do
        name=$(basename "$page" .gz)
        if ! gzip -dc "$page" > "$scratch/page" 2> /dev/null; then
            fail "$name.gz is not a gzip file"
            continue
        fi
        title=$(sed -n 's/^\.TH \([^ ]*\) \([^ ]*\) .*/\1.\2/p' "$scratch/page" | head -n 1)
        [ "$title" = "$(echo "${name%.*}" | tr a-z A-Z).${name##*.}" ] || fail "$name.gz holds the page titled '$title'"
        [ "$(basename "$(dirname "$page")")" = "man${name##*.}" ] || fail "$name.gz is not in man${name##*.}"
        groff -mandoc -Tutf8 -ww -z "$scratch/page" > "$scratch/groff" 2>&1 || fail "groff failed on $name.gz"
        if [ -s "$scratch/groff" ]; then
            fail "groff warns about $name.gz:"
            cat "$scratch/groff"
        fi
        grep -qxF ".UR $homepage" "$scratch/page" || fail "$name.gz does not name the project's address $homepage"
    done
fi

# A Linux package's changelog is NEWS.md's newest entry as a Debian changelog:
# the package's version, a "  * " line for each of the entry's points, lines
# under 80 columns, and a trailer with the maintainer and the entry's own
# date. The .deb names the maintainer and the address in its fields, and
# lintian, told everything, has nothing to say about the changelog.
if [ "$kind" != zip ]; then
    changelog=$(find "$unpacked" -path '*/share/doc/kaldrun/changelog.gz')
    if [ -z "$changelog" ] || ! gzip -dc "$changelog" > "$scratch/changelog" 2> /dev/null; then
        fail "no changelog.gz that gzip opens in share/doc/kaldrun"
        : > "$scratch/changelog"
    fi
    news_date=$(sed -n 's/^## [^ ]* (\(.*\))$/\1/p' "$sources/NEWS.md" | head -n 1)
    points=$(awk '/^## / { entry++; next } entry == 1 && /^- / { points++ } END { print points + 0 }' "$sources/NEWS.md")
    first_line="kaldrun ($version) unstable; urgency=medium"
    trailer=" -- $maintainer  $(LC_ALL=C date -R -u -d "$news_date 00:00 UTC")"
    [ "$(head -n 1 "$scratch/changelog")" = "$first_line" ] \
        || fail "the changelog does not start with '$first_line'"
    [ "$(tail -n 1 "$scratch/changelog")" = "$trailer" ] \
        || fail "the changelog's last line is not '$trailer' (the maintainer, and NEWS.md's date): $(tail -n 1 "$scratch/changelog")"
    [ "$(grep -c '^  \* ' "$scratch/changelog")" = "$points" ] \
        || fail "the changelog does not list the $points points of NEWS.md's newest entry"
    awk 'length($0) >= 80 { print "changelog line " NR " is " length($0) " columns wide"; wide = 1 } END { exit wide }' \
        "$scratch/changelog" || fail "the changelog has lines of 80 columns or more"
fi
if [ "$kind" = deb ]; then
    [ "$(dpkg-deb -f "$package" Maintainer)" = "$maintainer" ] || fail "the Maintainer field is not $maintainer"
    [ "$(dpkg-deb -f "$package" Homepage)" = "$homepage" ] || fail "the Homepage field is not $homepage"
    lintian -I -E --pedantic "$package" > "$scratch/lintian-all" 2>&1 || true
    if grep -E '^[A-Z]: kaldrun: [^ ]*changelog' "$scratch/lintian-all"; then
        fail "lintian complains about the changelog"
    fi
fi

(cd "$unpacked" && find . -type f | sed 's|^\./[^/]*-linux-x86_64/|./|; s|^\./[^/]*-windows-x86_64/|./|' | LC_ALL=C sort) \
    > "$scratch/files"
compare_with_expected "$scratch/files" "$kind.files"

# The package's example project, compiled by its kaldrun.
project=$scratch/example
[ -d "$examples/NLS" ] || fail "no example project in the package"
cp -r "$examples" "$project"
cd "$project"
if [ "$kind" = zip ]; then
    run() { local tool=$1; shift; "$wine" "$bin/$tool.exe" "$@"; }
else
    run() { local tool=$1; shift; "$bin/$tool" "$@"; }
fi
status=0
run kaldrun en fr pl > "$scratch/kaldrun.stdout" || status=$?
[ $status -eq 0 ] || fail "kaldrun en fr pl exited with status $status"
if [ "$kind" = zip ]; then
    # Windows' text-mode standard output puts a CR before every LF.
    perl -pe 's/\n/\r\n/' "$expected/kaldrun.stdout" > "$scratch/expected.stdout"
    cmp -s "$scratch/expected.stdout" "$scratch/kaldrun.stdout" \
        || fail "kaldrun's output differs from expected/kaldrun.stdout with Windows' line ends"
else
    compare_with_expected "$scratch/kaldrun.stdout" kaldrun.stdout
fi
compare_with_expected tanglor.lng tanglor.lng
compare_with_expected DEFAULT.LNG DEFAULT.LNG

# The other tools run from the package, on the same project.
must_run run kaldrun-check
must_run run kaldrun-dump --check tanglor.lng
must_run run kaldrun-po export -o po-files
for tool in kaldrun-dump kaldrun-check kaldrun-po; do
    must_run run "$tool" --version
    # Windows' text-mode standard output ends the line in CR LF.
    printed=$(tr -d '\r' < "$scratch/output")
    [ "$printed" = "$tool $version" ] || fail "$tool --version printed '$printed', not '$tool $version'"
done

# A Linux package's CMake package: a project that calls find_package(kaldrun)
# with the unpacked package as its prefix, wherever that landed, builds the
# example's catalogue with the packaged tools.
if [ "$kind" != zip ]; then
    consumer=$scratch/consumer
    mkdir -p "$consumer/game"
    cp -r "$examples/NLS" "$consumer/game/NLS"
    cp "$tests/catalogue_rules/consumer/CMakeLists.txt" "$consumer/"
    prefix=$(dirname "$bin")
    if cmake -S "$consumer" -B "$consumer/build" -G "Unix Makefiles" -D CMAKE_PREFIX_PATH="$prefix" \
        > "$scratch/output" 2>&1 && cmake --build "$consumer/build" >> "$scratch/output" 2>&1; then
        cmp -s "$consumer/build/tanglor.lng" "$expected/tanglor.lng" \
            || fail "the CMake package's tanglor.lng differs from expected/tanglor.lng"
    else
        fail "find_package(kaldrun) and its catalogue failed with the package as prefix:"
        cat "$scratch/output"
    fi
fi

if [ $failures -ne 0 ]; then
    echo "$failures failure(s) in $package"
    exit 1
fi
echo "$package: unpacked, and the example compiled to the expected catalogue"
