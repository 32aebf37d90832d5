// The start of KALDRUN.COM on DOS: from the state DOS leaves a .COM program
// in to main, and from main's return back to DOS.
//
// DOS loads the program at offset 100h of one segment, after the program
// segment prefix (PSP), and gives it the largest free memory block. The
// start checks that the block holds the program's code, data and stack (the
// linker script places the stack after the data), shrinks the block to
// that, so that the block buffer can be had from DOS, makes the data
// segments flat where the processor allows (see dos_runtime.h), and takes
// the command line words from the PSP, or from CMDLINE when DOS may have
// cut them.

#include "driver/console_messages.h"
#include "platform/dos_runtime.h"
#include "platform/process_start.h"

#include <cstddef>
#include <cstdint>

extern "C" {
// The paragraphs of the program's block: the linker script's symbol, whose
// address is the number.
extern char kaldrun_paragraphs[];
// Called by the start code below, each ending the program.
[[noreturn]] void kaldrun_dos_start();
[[noreturn]] void kaldrun_dos_refuse_memory();
}

// The program's main, called from here under its own name.
int program_main(int argc, char* argv[]) asm("main");

// DOS starts the program here with CS = DS = ES = SS = the PSP's segment.
// Nothing past the loaded image is touched (the data are zeroed, the stack
// moved there) before the block is known to hold it all: PSP offset 2 holds
// the segment where the block ends. The upper half of ESP is cleared, since
// the compiled code addresses the stack through ESP.
asm(R"(
    .section .text.start, "ax"
    .globl _start
_start:
    movw %cs, %ax
    movw 2, %bx
    subw %ax, %bx
    cmpw $kaldrun_paragraphs, %bx
    jb 1f
    movl $kaldrun_stack_top, %esp
    cld
    movl $kaldrun_bss_start, %edi
    movl $kaldrun_bss_end, %ecx
    subl %edi, %ecx
    xorb %al, %al
    addr32 rep stosb
    calll kaldrun_dos_start
1:
    movzwl %sp, %esp
    calll kaldrun_dos_refuse_memory
)");

namespace {

// Reads one byte at segment:offset, outside the program's own addresses.
std::uint8_t far_byte(std::uint16_t segment, std::uint16_t offset)
{
    std::uint8_t byte;
    asm volatile("movw %1, %%fs\n\tmovb %%fs:(%%bx), %0" : "=q"(byte) : "r"(segment), "b"(offset));
    return byte;
}

std::uint16_t program_segment()
{
    std::uint16_t segment;
    asm volatile("movw %%cs, %0" : "=r"(segment));
    return segment;
}

// DOS passes at most 126 bytes of command tail; a longer line is cut there,
// possibly between two words, so a tail this long may be incomplete.
constexpr std::size_t longest_tail = 126;

// The words are kept here, each ending in NUL, with argv pointing into them.
char word_bytes[1024];
char* words[513];
int word_count = 0;

StartRefusal refusal = StartRefusal::none;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Splits line into words at spaces and tabs; a double quote starts or ends
// a part in which spaces belong to the word, and "" is an empty word.
// Returns false when the words do not fit in word_bytes or words.
bool split_words(const char* line, std::size_t length)
{
    words[0] = const_cast<char*>("KALDRUN");
    word_count = 1;
    std::size_t used = 0;
    std::size_t i = 0;
    for (;;) {
        while (i < length && is_blank(line[i])) ++i;
        if (i == length) break;
        if (word_count + 1 >= static_cast<int>(sizeof words / sizeof words[0])) return false;
        words[word_count++] = word_bytes + used;
        bool quoted = false;
        while (i < length && (quoted || !is_blank(line[i]))) {
            if (line[i] == '"') quoted = !quoted;
            else if (used + 1 < sizeof word_bytes) word_bytes[used++] = line[i];
            else return false;
            ++i;
        }
        if (used + 1 >= sizeof word_bytes) return false;
        word_bytes[used++] = '\0';
    }
    words[word_count] = nullptr;
    return true;
}

// The value of the environment variable CMDLINE, copied into line (NUL
// ended); false when there is none, or it does not fit.
bool command_line_variable(char (&line)[1024], std::size_t& length)
{
    const std::uint16_t environment = static_cast<std::uint16_t>(far_byte(program_segment(), 0x2C)
                                                                 | far_byte(program_segment(), 0x2D) << 8);
    static constexpr char name[] = "CMDLINE=";
    std::uint16_t at = 0;
    while (far_byte(environment, at) != 0) {
        std::size_t matched = 0;
        while (matched < sizeof name - 1 && far_byte(environment, static_cast<std::uint16_t>(at + matched)) == name[matched]) {
            ++matched;
        }
        at = static_cast<std::uint16_t>(at + matched);
        if (matched == sizeof name - 1) {
            length = 0;
            while (far_byte(environment, at) != 0) {
                if (length + 1 == sizeof line) return false;
                line[length++] = static_cast<char>(far_byte(environment, at++));
            }
            line[length] = '\0';
            return true;
        }
        while (far_byte(environment, at) != 0) ++at;
        ++at;
        if (at < 8) return false;  // wrapped: no end of the environment
    }
    return false;
}

// The words of the command line. A tail shorter than DOS's limit is whole.
// A full one is taken from CMDLINE (which some shells set to the whole
// line) only when CMDLINE is this program's line: after the program's name
// it starts with the tail's very bytes, and holds no redirection or pipe,
// whose words the shell would have taken away. Otherwise the run is
// refused, never run with codes missing.
void read_command_line()
{
    char tail[longest_tail + 2];
    const std::size_t tail_length = far_byte(program_segment(), 0x80);
    for (std::size_t i = 0; i < tail_length && i < sizeof tail; ++i) {
        tail[i] = static_cast<char>(far_byte(program_segment(), static_cast<std::uint16_t>(0x81 + i)));
    }
    if (tail_length < longest_tail) {
        if (!split_words(tail, tail_length)) refusal = StartRefusal::command_line_cut;
        return;
    }

    static char line[1024];
    std::size_t length = 0;
    refusal = StartRefusal::command_line_cut;
    if (!command_line_variable(line, length)) return;
    std::size_t rest = 0;
    while (rest < length && is_blank(line[rest])) ++rest;
    while (rest < length && !is_blank(line[rest])) ++rest;
    if (length - rest < tail_length) return;
    for (std::size_t i = 0; i < tail_length; ++i) {
        if (line[rest + i] != tail[i]) return;
    }
    for (std::size_t i = rest; i < length; ++i) {
        if (line[i] == '<' || line[i] == '>' || line[i] == '|') return;
    }
    if (split_words(line + rest, length - rest)) refusal = StartRefusal::none;
}

// Keeps the program's block to its code, data and stack.
void shrink_memory_block()
{
    DosRegisters registers;
    registers.ax = 0x4A00;
    registers.es = program_segment();
    registers.bx = static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(kaldrun_paragraphs));
    call_dos(registers);
}

} // namespace

StartRefusal start_refusal() { return refusal; }

void kaldrun_dos_start()
{
    shrink_memory_block();
    if (in_virtual_8086_mode()) refusal = StartRefusal::virtual_8086_mode;
    else enter_flat_data();
    read_command_line();
    if (refusal == StartRefusal::command_line_cut) word_count = 1;
    exit_to_dos(program_main(word_count, words));
}

// The program's block cannot hold its data and stack: told with the
// message of refused memory, without touching anything past the image (no
// data, no buffer), on the stack DOS gave.
void kaldrun_dos_refuse_memory()
{
    write_text_unbuffered(1, console_message_text(ConsoleMessage::out_of_memory).format);
    DosRegisters registers;
    registers.ax = 0x4C01;
    kaldrun_dos_call(&registers);
    __builtin_unreachable();
}
