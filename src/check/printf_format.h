// The printf conversions of a message text, in the dialect of the DOS C
// library that TANGLOR's messages are printed with:
//
//   %[flags][width][.precision][length]conversion
//
// flags any of "-+ #0"; width and precision digits or '*' (a '*' takes an
// int argument of its own, before the conversion's); length one of h l L
// (size) or F N (far and near pointer); conversion one of d i o u x X c s p n
// e E f g G. "%%" writes a percent sign and takes no argument. There are no
// positional arguments: "%1$s" starts no conversion (scan_format reads its
// "%1$" as a bad '%'), though PO editors suggest them; positional_length
// tells one apart from other bad '%'s, so that it can be named for what it is.
//
// A second '%' in place of the conversion character ends the conversion
// too: "%5%", "%-%" and "%.2l%" are each read whole, as a percent sign
// whose flags, width, precision and length mean nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// What a conversion takes from the argument list.
enum class ArgumentClass : std::uint8_t { signed_integer, unsigned_integer, character, string, pointer, floating, count };

// The type of one argument: its class and the length modifier written with
// it ('\0' for none). Two conversions take the same argument when these are
// equal: "%x" and "%u" do, "%ld" and "%d" do not, "%5.2f" and "%g" do.
struct ArgumentType {
    ArgumentClass argument_class = ArgumentClass::signed_integer;
    char length_modifier = '\0';
    friend bool operator==(const ArgumentType&, const ArgumentType&) = default;
};

// One conversion of a text, "%%" excluded.
struct Conversion {
    std::size_t offset = 0;  // of its '%' in the text
    std::size_t length = 0;  // bytes from the '%' to the conversion character, both included
    char conversion = 'd';
    char length_modifier = '\0';
    bool star_width = false;
    bool star_precision = false;
};

// A '%' that starts no conversion: the text from the '%' up to and including
// the byte that broke it (or to the end of the text). A percent sign written
// with flags, width, precision or length, such as "%5%", is one too, up to
// and including its second '%'.
struct BadPercent {
    std::size_t offset = 0;
    std::size_t length = 0;
};

struct FormatScan {
    std::vector<Conversion> conversions;   // in text order
    std::vector<BadPercent> bad_percents;  // in text order
};

// Finds every conversion and every '%' that starts none. After a '%' that
// starts none, the scan goes on at the byte after that '%', as printf does
// when it prints such a '%' as it is; after a percent sign with flags,
// width, precision or length, at the byte after its second '%', as printf
// reads it whole. Never fails; any bytes are accepted.
FormatScan scan_format(std::string_view text);

// The length of the positional conversion that starts at offset, or 0 when
// the '%' there starts none (or offset is no '%'). A positional conversion
// is '%', digits, '$', and then what a conversion may hold, a '*' width or
// precision with digits and '$' of its own: "%2$s", "%1$-*3$.2lf". When no
// conversion character follows "%N$", the length is that of "%N$". Its
// bytes after the '%' hold no '%', so scan_format, which goes on at the byte
// after a bad '%', finds nothing inside it.
std::size_t positional_length(std::string_view text, std::size_t offset);

// The argument a conversion takes itself (a '*' width or precision adds an
// int before it, see append_arguments).
ArgumentType argument_of(const Conversion& conversion);

// Appends the arguments that the conversions take, in order: for each, an int
// for a '*' width, an int for a '*' precision, then its own.
void append_arguments(const std::vector<Conversion>& conversions, std::vector<ArgumentType>& arguments);

// Whether two texts' conversions take the same arguments in the same order.
bool same_arguments(const std::vector<Conversion>& first, const std::vector<Conversion>& second);
