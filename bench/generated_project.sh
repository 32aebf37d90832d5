# Sourced by the benchmark scripts: finds the bench build, checks its tools,
# and writes two projects of 42 languages in a temporary directory that is
# removed on exit:
#   generated_dir  generated languages, each of maximum size (a 65500-byte
#                  block); the codes are in the array codes;
#   real_dir       real translations, made by real_corpus.sh from Debian's
#                  gettext catalogues; the codes are in the array real_codes,
#                  and real_dir/real_corpus.stats gives each block length.
# Both have po/XX.po with the same messages for msgfmt. The generated project
# becomes the current directory. Also sets source_dir, build_dir, work_dir,
# kaldrun, make_project, empty_program and io_floor.
#
# The first argument of the script, if any, is the build directory.

source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=$(cd "${1:-$source_dir/build-bench}" && pwd)
kaldrun=$build_dir/kaldrun
make_project=$build_dir/bench/kaldrun_make_project
empty_program=$build_dir/bench/kaldrun_empty_program
io_floor=$build_dir/bench/kaldrun_io_floor
for tool in "$kaldrun" "$make_project" "$empty_program" "$io_floor"; do
    [ -x "$tool" ] || { echo "missing $tool: build with the bench preset first" >&2; exit 2; }
done

work_dir=$(mktemp -d)
trap 'rm -rf "$work_dir"' EXIT
generated_dir=$work_dir/generated
real_dir=$work_dir/real
mkdir "$generated_dir" "$real_dir"
# Assigned first, so that a failure stops the script.
code_list=$("$source_dir/bench/real_corpus.sh" "$real_dir" "$kaldrun")
read -r -a real_codes <<<"$code_list"
cd "$generated_dir"
code_list=$("$make_project" .)
read -r -a codes <<<"$code_list"
