/*
 * Lays out the catalogue bytes. Message and end records are written into a block buffer that the
 * caller supplies. The signature, the entry header and the block are gathered into one list of
 * pieces and passed to a single write_file call.
 */
#include "catalogue/catalogue_format.h"

#include <cstring>

namespace {

// Every number wider than a byte is stored low byte first, whatever the machine.
void put_u16_le(unsigned char* destination, std::uint16_t value)
{
    // For example 0x1234 is stored as 0x34, then 0x12.
    destination[0] = static_cast<unsigned char>(value & 0xFF);
    destination[1] = static_cast<unsigned char>(value >> 8);
}

} // namespace

std::size_t put_message_record(std::span<unsigned char> destination, std::uint16_t message_id,
                               std::string_view text)
{
    unsigned char* record = destination.data();
    put_u16_le(record, message_id);
    // For text "abc" the length byte is 4 and the record takes 3 + 3 + 1 = 7 bytes; the caller's
    // limit of 254 text bytes keeps the length byte within 255.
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

bool write_catalogue_signature(const FileHandle& catalogue_file)
{
    const std::span<const unsigned char> pieces[] = {catalogue_signature};
    return write_file(catalogue_file, pieces);
}

bool write_catalogue_entry(const FileHandle& output_file, LanguageCode code,
                           std::span<const unsigned char> language_block, bool with_signature)
{
    // Bytes 2 and 3 start as zero here and are then filled with the block length.
    unsigned char header[entry_header_size] = {code.byte(0), code.byte(1)};
    put_u16_le(header + language_code_length, static_cast<std::uint16_t>(language_block.size()));

    // An empty span adds no bytes, so the same piece list serves with or without the signature.
    const std::span<const unsigned char> signature =
        with_signature ? std::span<const unsigned char>(catalogue_signature) : std::span<const unsigned char>();
    const std::span<const unsigned char> pieces[] = {signature, header, language_block};
    return write_file(output_file, pieces);
}
