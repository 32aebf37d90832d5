#!/usr/bin/env bash
# Builds every package of the project a second time from the sources in
# SOURCE_DIR, in new build directories of other names, and compares them byte
# for byte with the packages of the package build in PACKAGE_BUILD (the .deb,
# the static .tar.gz, the Windows .zip), and the DOS .zip of two builds. Run
# as root, the second build runs as the user nobody and takes
# SOURCE_DATE_EPOCH from the environment, as a distribution's build does,
# while the first took it from the last commit. The second build also builds
# from a copy of the work tree in a folder of another name, without .git (as
# a release's sources are), under umask 077: the packages must not show who
# built them, where, under which umask, or how the time was given. Each
# package must also list its members sorted, with the permissions 0755 or
# 0644, owned by root and dated by the last commit.
#
#   test_reproducible.sh SOURCE_DIR PACKAGE_BUILD
#
# The builds here run without a compiler launcher such as ccache, whose cached
# objects can make two builds differ; if the package build used one, its
# packages are made again here without it, as a first build.
set -euo pipefail

source_dir=$1 package_build=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if ! epoch=$(git -C "$source_dir" log -1 --format=%ct 2> /dev/null); then
    echo "FAIL: $source_dir is no git checkout: the first build takes its date from the last commit"
    exit 1
fi
unset CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_COMPILER_LAUNCHER SOURCE_DATE_EPOCH
export CCACHE_DISABLE=1

# Builds packages into $scratch/$2/package/packages (where the package build
# puts its three packages) from the sources in $3, under the umask $4: with
# $1 "all", every package; with "dos", the DOS .zip alone. The rest of the
# arguments are a command prefix to build as another user.
build_packages() {
    local what=$1 name=$2 sources=$3 mask=$4 build=$scratch/$2 status
    shift 4
    mkdir -p "$build/package/packages"
    # The build as nobody writes its own directory.
    [ "$(id -u)" -ne 0 ] || [ $# -eq 0 ] || chown -R 65534:65534 "$build"
    # The build stops at its first failure: set -e holds in the subshell only
    # outside a condition.
    set +e
    (
        set -e
        umask "$mask"
        cd "$sources"
        if [ "$what" = all ]; then
            "$@" cmake --preset package -B "$build/package" -D CMAKE_CXX_COMPILER_LAUNCHER= \
                -D KALDRUN_PORTABLE_BUILD_DIR="$build/linux-portable" -D KALDRUN_WINDOWS_BUILD_DIR="$build/windows"
            "$@" cmake --build "$build/package" -j2 --target all linux_tarball windows_zip
            (cd "$build/package" && "$@" cpack)
        fi
        "$@" cmake --preset dos -B "$build/dos" -D CMAKE_CXX_COMPILER_LAUNCHER=
        "$@" cmake --build "$build/dos" -j2
        (cd "$build/dos" && "$@" cpack -B "$build/package/packages")
    ) > "$build.log" 2>&1
    status=$?
    set -e
    if [ $status -ne 0 ]; then
        cat "$build.log"
        fail "the packages of build $name could not be made"
    fi
}

# Lists the packages in the directory $1, one name a line.
list_packages() {
    (cd "$1" && find . -maxdepth 1 -type f -printf '%f\n' | LC_ALL=C sort)
}

# The package build's packages are the first build's, unless a compiler
# launcher made any of their programs.
first=$scratch/first/package/packages
launchers=""
for cache in "$package_build" \
    "$(sed -n 's/^KALDRUN_PORTABLE_BUILD_DIR:PATH=//p' "$package_build/CMakeCache.txt")" \
    "$(sed -n 's/^KALDRUN_WINDOWS_BUILD_DIR:PATH=//p' "$package_build/CMakeCache.txt")"; do
    launchers+=$(sed -n 's/^CMAKE_CXX_COMPILER_LAUNCHER:[A-Z]*=\(..*\)/\1/p' "$cache/CMakeCache.txt" 2> /dev/null || true)
done
if [ -z "$launchers" ]; then
    echo "first build: the package build in $package_build"
    build_packages dos first "$source_dir" "$(umask)"
    for package in "$package_build"/packages/*.deb "$package_build"/packages/*.tar.gz "$package_build"/packages/*.zip; do
        cp "$package" "$first/"
    done
else
    echo "first build: here, since the package build used a compiler launcher ($launchers)"
    build_packages all first "$source_dir" "$(umask)"
fi
# The second build's sources: the files of the work tree as they are now
# (those git tracks and new ones it does not ignore), readable by anyone.
copy=$scratch/sources-of-the-second-build
mkdir "$copy"
(cd "$source_dir" && git ls-files -z --cached --others --exclude-standard \
    | tar --null --files-from=- --ignore-failed-read -cf - 2> /dev/null) | tar -xf - -C "$copy"
chmod -R a+rX "$copy"
if [ "$(id -u)" -eq 0 ]; then
    echo "second build: as the user nobody, from a copy without .git, under umask 077, with SOURCE_DATE_EPOCH=$epoch"
    build_packages all second-build-directory "$copy" 077 setpriv --reuid=65534 --regid=65534 --clear-groups \
        env HOME="$scratch" SOURCE_DATE_EPOCH="$epoch"
else
    echo "second build: as $(id -un) (the build as another user needs root), from a copy without .git, under umask 077, with SOURCE_DATE_EPOCH=$epoch"
    build_packages all second-build-directory "$copy" 077 env SOURCE_DATE_EPOCH="$epoch"
fi
[ $failures -eq 0 ] || exit 1

second=$scratch/second-build-directory/package/packages
list_packages "$first" > "$scratch/first.packages"
list_packages "$second" > "$scratch/second.packages"
cat "$scratch/first.packages"
[ "$(wc -l < "$scratch/first.packages")" -eq 4 ] || fail "not four packages in the first build"
cmp -s "$scratch/first.packages" "$scratch/second.packages" || fail "the two builds made different sets of packages"
while read -r package; do
    if cmp "$first/$package" "$second/$package"; then
        echo "same bytes: $package"
    else
        fail "$package differs between the two builds (if a commit came after the package build, make its packages again)"
        # What differs, where a listing shows it; a difference is no reason to
        # stop before the other packages are compared (set -e).
        case $package in
        *.deb) diff <(dpkg-deb -c "$first/$package") <(dpkg-deb -c "$second/$package") | head -20 || true ;;
        *.tar.gz) diff <(tar -tvzf "$first/$package") <(tar -tvzf "$second/$package") | head -20 || true ;;
        *.zip) diff <(zipinfo -v "$first/$package") <(zipinfo -v "$second/$package") | head -20 || true ;;
        esac
    fi
done < "$scratch/first.packages"

# The canonical form itself: sorted members owned by root, each dated by the
# last commit (the same in both builds would also hold for two builds by
# one user at one time).
date=$(TZ=UTC date -d "@$epoch" '+%Y-%m-%d %H:%M')
for package in "$first"/*.tar.gz "$first"/*.deb; do
    if [[ $package == *.deb ]]; then
        listing=$(dpkg-deb --fsys-tarfile "$package" | TZ=UTC tar -tv --numeric-owner --full-time)
    else
        listing=$(TZ=UTC tar -tvzf "$package" --numeric-owner --full-time)
    fi
    names=$(awk '{ print $6 }' <<< "$listing")
    [ "$names" = "$(LC_ALL=C sort <<< "$names")" ] || fail "$(basename "$package"): members not sorted by name"
    awk '$2 != "0/0"' <<< "$listing" | grep -q . && fail "$(basename "$package"): a member not owned by 0/0"
    awk '$1 !~ /^(drwxr-xr-x|-rwxr-xr-x|-rw-r--r--)$/' <<< "$listing" | grep -q . \
        && fail "$(basename "$package"): a member with other permissions than 0755 or 0644"
    awk -v date="$date" '$4 " " substr($5, 1, 5) != date' <<< "$listing" | grep -q . \
        && fail "$(basename "$package"): a member not dated $date (the last commit)"
done
for package in "$first"/*.zip; do
    names=$(zipinfo -1 "$package")
    [ "$names" = "$(LC_ALL=C sort <<< "$names")" ] || fail "$(basename "$package"): members not sorted by name"
    # zipinfo -T shows each member's date as yyyymmdd.hhmmss; a .zip holds UTC's.
    zip_date=$(TZ=UTC date -d "@$epoch" '+%Y%m%d.%H%M')
    zipinfo -T "$package" | awk -v date="$zip_date" 'NF == 8 && substr($7, 1, 13) != date' | grep -q . \
        && fail "$(basename "$package"): a member not dated $zip_date (the last commit)"
    zipinfo -v "$package" | grep -q 'Unix UID/GID' && fail "$(basename "$package"): a member records its owner"
    zipinfo -T "$package" | awk 'NF == 8 && $1 !~ /^(drwxr-xr-x|-rwxr-xr-x|-rw-r--r--)$/' | grep -q . \
        && fail "$(basename "$package"): a member with other permissions than 0755 or 0644"
done

if [ $failures -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "the packages of two builds are the same, byte for byte"
