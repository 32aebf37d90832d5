// The I/O of a kaldrun run without its compiling: for each code it opens the
// source, reads it whole in chunks of kaldrun's size into a 65500-byte
// buffer (its first 65500 bytes stay), prints the progress line and appends
// a catalogue entry of those bytes with one write, and rewrites DEFAULT.LNG
// for EN, through the same platform calls as kaldrun. compare.sh times it
// beside kaldrun and cat: the distance from it to cat is what reading and
// writing alone cost, and the rest of kaldrun's time is compiling.
#include "catalogue/catalogue_format.h"
#include "catalogue/language_code.h"
#include "platform/file_handle.h"
#include "source/language_compiler.h"
#include "source/source_reader.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <optional>

namespace {

unsigned char block[max_block_length];
unsigned char chunk[source_chunk_capacity];

} // namespace

int main(int argc, char* argv[])
{
    FileHandle catalogue = create_output_file("tanglor.lng");
    if (!catalogue) return 1;
    bool signature_written = false;
    for (int i = 1; i < argc; ++i) {
        const std::optional<LanguageCode> code = LanguageCode::from_argument(argv[i]);
        if (!code) return 1;
        const FileHandle source = open_source_file(source_path_of(*code).text);
        if (!source) return 1;
        std::size_t length = 0;
        for (std::ptrdiff_t count; (count = read_file(source, chunk)) > 0;) {
            const std::size_t taken = std::min(static_cast<std::size_t>(count), sizeof block - length);
            std::memcpy(block + length, chunk, taken);
            length += taken;
        }
        std::printf("computed %s lang block of %u bytes\r\n", code->c_str(), static_cast<unsigned>(length));
        const std::span<const unsigned char> entry_block(block, length);
        if (!write_catalogue_entry(catalogue, *code, entry_block, !signature_written)) return 1;
        signature_written = true;
        if (code->is_default()) {
            FileHandle default_file = create_output_file("DEFAULT.LNG");
            if (!default_file || !write_catalogue_entry(default_file, *code, entry_block) || !close_file(default_file)) {
                return 1;
            }
        }
    }
    return close_file(catalogue) ? 0 : 1;
}
