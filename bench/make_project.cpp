// Writes a benchmark project: DIRECTORY/NLS/TANGLOR.XX, each a generated
// language of maximum size, and DIRECTORY/po/XX.po with the same messages for
// gettext's msgfmt. Prints the language codes on one line.
//
// usage: kaldrun_make_project DIRECTORY [COUNT]   (COUNT 1 to 42, default 42)

#include "generated_language.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace {

// As many codes as a DOS command line holds; EN among them, so DEFAULT.LNG is written too.
constexpr std::array<std::string_view, 42> language_codes = {
    "EN", "FR", "PL", "DE", "ES", "IT", "NL", "PT", "SV", "DA", "NO", "FI", "CS", "SK",
    "HU", "RO", "BG", "EL", "TR", "RU", "UK", "SL", "HR", "SR", "ET", "LV", "LT", "IS",
    "GA", "CY", "EU", "CA", "GL", "MT", "SQ", "MK", "BE", "KA", "HY", "AZ", "KK", "UZ"};

bool write_file(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2 || argc > 3) {
        std::fputs("usage: kaldrun_make_project DIRECTORY [COUNT]\n", stderr);
        return 2;
    }
    const std::filesystem::path directory = argv[1];
    const long count = argc == 3 ? std::strtol(argv[2], nullptr, 10) : long{language_codes.size()};
    if (count < 1 || count > long{language_codes.size()}) {
        std::fputs("COUNT must be 1 to 42\n", stderr);
        return 2;
    }

    std::filesystem::create_directories(directory / "NLS");
    std::filesystem::create_directories(directory / "po");
    for (long index = 0; index < count; ++index) {
        const std::string code(language_codes[static_cast<std::size_t>(index)]);
        const GeneratedLanguage language = generate_language(static_cast<unsigned>(index + 1));
        if (!write_file(directory / "NLS" / ("TANGLOR." + code), language.source)
            || !write_file(directory / "po" / (code + ".po"), language.portable_object)) {
            std::fprintf(stderr, "cannot write the project in %s\n", argv[1]);
            return 1;
        }
        std::printf("%s%s", index == 0 ? "" : " ", code.c_str());
    }
    std::printf("\n");
    return 0;
}
