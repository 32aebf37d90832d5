/*
 * Checks the bytes that the catalogue writers produce. The record builders fill a byte area and
 * return how many bytes they used. The file writers are checked by reading back what written_by's
 * scratch file holds, or, on /dev/full, by their false result.
 */
#include "catalogue/catalogue_format.h"

#include "platform/file_handle.h"
#include "support/scratch_directory.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

Bytes bytes_of(std::initializer_list<int> values) { return Bytes(values.begin(), values.end()); }

TEST(MessageRecord, LayoutIsIdentifierLengthTextNul)
{
    std::array<unsigned char, 300> area{};

    // Entry 2.5 "Done": the minor number comes first.
    ASSERT_EQ(put_message_record(area, 0x0205, "Done"), 8u);
    // Eight bytes: two identifier bytes low byte first, a length byte of 5 that counts the four
    // text bytes and the NUL, then the text and the NUL.
    EXPECT_EQ(Bytes(area.begin(), area.begin() + 8), bytes_of({0x05, 0x02, 0x05, 'D', 'o', 'n', 'e', 0x00}));

    // Identifier 0 with a one-byte text starts like the end record, and differs in the length byte.
    ASSERT_EQ(put_message_record(area, 0x0000, "x"), 5u);
    EXPECT_EQ(Bytes(area.begin(), area.begin() + 5), bytes_of({0x00, 0x00, 0x02, 'x', 0x00}));

    // The longest text gives the largest length byte.
    const std::string longest(max_text_length, 't');
    // 258 = 3 head bytes + 254 text bytes + the NUL, so the length byte (text length plus one)
    // reaches 255 and the text runs from offset 3 to 256.
    ASSERT_EQ(put_message_record(area, 0xFFFF, longest), 258u);
    EXPECT_EQ(area[0], 0xFF);
    EXPECT_EQ(area[1], 0xFF);
    EXPECT_EQ(area[2], 0xFF);
    EXPECT_EQ(area[256], 't');
    EXPECT_EQ(area[257], 0x00);
}

TEST(EndRecord, IsThreeZeroBytes)
{
    // The 0xAA filler shows that only the first three bytes are written.
    std::array<unsigned char, 4> area{0xAA, 0xAA, 0xAA, 0xAA};
    ASSERT_EQ(put_end_record(area), 3u);
    EXPECT_EQ(Bytes(area.begin(), area.end()), bytes_of({0x00, 0x00, 0x00, 0xAA}));
}


// The bytes written to a file of the scratch directory by write.
template <typename Write>
Bytes written_by(Write write)
{
    ScratchDirectory scratch;
    const std::string path = (scratch.path() / "catalogue").string();
    {
        FileHandle file = create_output_file(path.c_str());
        EXPECT_TRUE(file);
        write(file);
        EXPECT_TRUE(close_file(file));
    }
    // A missing file reads as "(missing)", so it cannot pass for an empty one.
    const std::string contents = scratch.read_file("catalogue").value_or("(missing)");
    return Bytes(contents.begin(), contents.end());
}

const LanguageCode en = *LanguageCode::from_argument("en");

TEST(CatalogueFile, SignatureThenEntries)
{
    const Bytes block = bytes_of({0x00, 0x01, 0x02, 'a', 0x00, 0x00, 0x00, 0x00});
    // The signature's four bytes, then the code written in upper case although it was given as
    // "en", then the block length 8, low byte first.
    Bytes expected = bytes_of({0x54, 0x67, 0x4B, 0x1B, 'E', 'N', 0x08, 0x00});
    expected.insert(expected.end(), block.begin(), block.end());

    // The signature alone, then an entry; or both in one write.
    EXPECT_EQ(written_by([&](const FileHandle& file) {
                  ASSERT_TRUE(write_catalogue_signature(file));
                  ASSERT_TRUE(write_catalogue_entry(file, en, block));
              }),
              expected);
    // With true, the signature is written in the same call, ahead of the entry.
    EXPECT_EQ(written_by([&](const FileHandle& file) { ASSERT_TRUE(write_catalogue_entry(file, en, block, true)); }),
              expected);
}

TEST(CatalogueFile, BlockLengthIsLittleEndian)
{
    const Bytes block(max_block_length, 0);
    const Bytes written = written_by([&](const FileHandle& file) {
        ASSERT_TRUE(write_catalogue_entry(file, *LanguageCode::from_argument("PL"), block));
    });
    // Four head bytes (code and length) plus the block, with no signature because the flag is not
    // given.
    ASSERT_EQ(written.size(), 4 + max_block_length);
    EXPECT_EQ(Bytes(written.begin(), written.begin() + 4), bytes_of({'P', 'L', 0xDC, 0xFF}));  // 65500
}

TEST(CatalogueFile, ShortWriteIsReported)
{
    // /dev/full opens but fails every write for lack of space, so each writer must report false.
    FileHandle full = create_output_file("/dev/full");
    ASSERT_TRUE(full);
    EXPECT_FALSE(write_catalogue_signature(full));
    EXPECT_FALSE(write_catalogue_entry(full, en, bytes_of({0, 0, 0})));
    EXPECT_FALSE(write_catalogue_entry(full, en, bytes_of({0, 0, 0}), true));
}

} // namespace
