// The I/O of a kaldrun run without its compiling: for each code it opens the
// source, reads it whole in chunks of kaldrun's size into a 65500-byte
// buffer (its first 65500 bytes stay), prints the progress line and appends
// a catalogue entry of those bytes with one write, and rewrites DEFAULT.LNG
// for EN, through the same platform calls as kaldrun. compare.sh times it
// beside kaldrun and cat: the distance from it to cat is what reading and
// writing alone cost, and the rest of kaldrun's time is compiling.
#include "catalogue/language_code.h"
#include "platform/file_handle.h"
#include "source/language_compiler.h"
#include "source/source_reader.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <optional>

namespace {

unsigned char block[65500];
unsigned char chunk[source_chunk_capacity];

} // namespace

int main(int argc, char* argv[])
{
    FileHandle catalogue = create_output_file("tanglor.lng");
    if (!catalogue) return 1;
    static const unsigned char signature[] = {0x54, 0x67, 0x4B, 0x1B};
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
        const unsigned char header[] = {code->byte(0), code->byte(1), static_cast<unsigned char>(length & 0xFF),
                                        static_cast<unsigned char>(length >> 8)};
        const std::span<const unsigned char> first = signature_written ? std::span<const unsigned char>()
                                                                       : std::span<const unsigned char>(signature);
        const std::span<const unsigned char> pieces[] = {first, header, {block, length}};
        signature_written = true;
        if (!write_file(catalogue, pieces)) return 1;
        if (code->is_default()) {
            FileHandle default_file = create_output_file("DEFAULT.LNG");
            const std::span<const unsigned char> entry[] = {header, {block, length}};
            if (!default_file || !write_file(default_file, entry) || !close_file(default_file)) return 1;
        }
    }
    return close_file(catalogue) ? 0 : 1;
}
