// Generated language sources for the benchmarks: realistic, reproducible and
// as large as a language may be.
#pragma once

#include <string>

struct GeneratedLanguage {
    std::string source;          // the bytes of NLS\TANGLOR.XX, CR LF line ends
    std::string portable_object; // the same messages as a gettext .po file
    std::size_t block_length;    // what kaldrun compiles the source into
};

// A language whose block fills the 65500-byte block buffer exactly: message
// entries with texts of mixed lengths (mostly short, some up to the 254-byte
// limit), grouped under comment lines and empty lines, a few with trailing
// spaces. The same seed gives the same bytes.
GeneratedLanguage generate_language(unsigned seed);
