#include "catalogue/catalogue_format.h"

#include "platform/stream.h"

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
    EXPECT_EQ(Bytes(area.begin(), area.begin() + 8), bytes_of({0x05, 0x02, 0x05, 'D', 'o', 'n', 'e', 0x00}));

    // Identifier 0 with a one-byte text starts like the end record, and differs in the length byte.
    ASSERT_EQ(put_message_record(area, 0x0000, "x"), 5u);
    EXPECT_EQ(Bytes(area.begin(), area.begin() + 5), bytes_of({0x00, 0x00, 0x02, 'x', 0x00}));

    // The longest text gives the largest length byte.
    const std::string longest(max_text_length, 't');
    ASSERT_EQ(put_message_record(area, 0xFFFF, longest), 258u);
    EXPECT_EQ(area[0], 0xFF);
    EXPECT_EQ(area[1], 0xFF);
    EXPECT_EQ(area[2], 0xFF);
    EXPECT_EQ(area[256], 't');
    EXPECT_EQ(area[257], 0x00);
}

TEST(EndRecord, IsThreeZeroBytes)
{
    std::array<unsigned char, 4> area{0xAA, 0xAA, 0xAA, 0xAA};
    ASSERT_EQ(put_end_record(area), 3u);
    EXPECT_EQ(Bytes(area.begin(), area.end()), bytes_of({0x00, 0x00, 0x00, 0xAA}));
}


Bytes contents(std::FILE* file)
{
    std::rewind(file);
    Bytes bytes;
    for (int c; (c = std::getc(file)) != EOF;) bytes.push_back(static_cast<unsigned char>(c));
    return bytes;
}

TEST(CatalogueFile, SignatureThenEntries)
{
    Stream file(std::tmpfile());
    const Bytes block = bytes_of({0x00, 0x01, 0x02, 'a', 0x00, 0x00, 0x00, 0x00});
    ASSERT_TRUE(write_catalogue_signature(file.get()));
    ASSERT_TRUE(write_catalogue_entry(file.get(), "EN", block));

    Bytes expected = bytes_of({0x54, 0x67, 0x4B, 0x1B, 'E', 'N', 0x08, 0x00});
    expected.insert(expected.end(), block.begin(), block.end());
    EXPECT_EQ(contents(file.get()), expected);
}

TEST(CatalogueFile, BlockLengthIsLittleEndian)
{
    Stream file(std::tmpfile());
    const Bytes block(max_block_length, 0);
    ASSERT_TRUE(write_catalogue_entry(file.get(), "PL", block));
    const Bytes written = contents(file.get());
    ASSERT_EQ(written.size(), 4 + max_block_length);
    EXPECT_EQ(Bytes(written.begin(), written.begin() + 4), bytes_of({'P', 'L', 0xDC, 0xFF}));  // 65500
}

TEST(CatalogueFile, ShortWriteIsReported)
{
    Stream full(std::fopen("/dev/full", "wb"));
    ASSERT_NE(full, nullptr);
    std::setvbuf(full.get(), nullptr, _IONBF, 0);  // so the device's refusal shows at once
    EXPECT_FALSE(write_catalogue_signature(full.get()));
    EXPECT_FALSE(write_catalogue_entry(full.get(), "EN", bytes_of({0, 0, 0})));
}

} // namespace
