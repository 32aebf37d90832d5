# Sourced by the benchmark scripts: finds the bench build, checks its tools,
# and generates the 42-language project in a temporary directory that becomes
# the current directory and is removed on exit. Sets source_dir, build_dir,
# kaldrun, make_project, empty_program and the array codes.
#
# The first argument of the script, if any, is the build directory.

source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=$(cd "${1:-$source_dir/build-bench}" && pwd)
kaldrun=$build_dir/kaldrun
make_project=$build_dir/bench/kaldrun_make_project
empty_program=$build_dir/bench/kaldrun_empty_program
for tool in "$kaldrun" "$make_project" "$empty_program"; do
    [ -x "$tool" ] || { echo "missing $tool: build with the bench preset first" >&2; exit 2; }
done

work_dir=$(mktemp -d)
trap 'rm -rf "$work_dir"' EXIT
cd "$work_dir"
read -r -a codes <<<"$("$make_project" .)"
