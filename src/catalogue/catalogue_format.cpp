#include "catalogue/catalogue_format.h"

#include <cstring>

namespace {

// Every number wider than a byte is stored low byte first, whatever the machine.
void put_u16_le(unsigned char* destination, std::uint16_t value)
{
    destination[0] = static_cast<unsigned char>(value & 0xFF);
    destination[1] = static_cast<unsigned char>(value >> 8);
}

} // namespace

std::size_t put_message_record(std::span<unsigned char> destination, std::uint16_t message_id,
                               std::string_view text)
{
    unsigned char* record = destination.data();
    put_u16_le(record, message_id);
    record[2] = static_cast<unsigned char>(text.size() + 1);  // text and terminator
    std::memcpy(record + record_header_size, text.data(), text.size());
    record[record_header_size + text.size()] = 0;
    return message_record_size(text.size());
}

std::size_t put_end_record(std::span<unsigned char> destination)
{
    std::memset(destination.data(), 0, end_record_size);
    return end_record_size;
}

bool write_catalogue_signature(std::FILE* catalogue_file)
{
    return std::fwrite(catalogue_signature.data(), 1, catalogue_signature.size(), catalogue_file)
           == catalogue_signature.size();
}

bool write_catalogue_entry(std::FILE* output_file, const char* language_code,
                           std::span<const unsigned char> language_block)
{
    unsigned char block_length[2];
    put_u16_le(block_length, static_cast<std::uint16_t>(language_block.size()));

    return std::fwrite(language_code, 1, language_code_length, output_file) == language_code_length
           && std::fwrite(block_length, 1, sizeof block_length, output_file) == sizeof block_length
           && std::fwrite(language_block.data(), 1, language_block.size(), output_file)
                  == language_block.size();
}
