// The C library subset that kaldrun needs on DOS, over DOS's own services
// (int 21h): memory and string functions, malloc and free over DOS's memory
// blocks, the low-level file calls of <io.h>, errno, and printf-style output
// to standard output as a text stream (each LF written as CR LF, as DOS C
// libraries do). Only the conversions kaldrun's messages use are known to
// the formatter: %s, %c, %d, %u, %lu, %llu and %%.
//
// Built with -m16: the code runs in real mode with 32-bit offsets from the
// program's segment. String instructions must therefore carry the
// address-size prefix (addr32), or they would wrap at 64 KiB; the compiler
// is told to call these functions instead of expanding its own, and the
// build checks the program for string instructions without the prefix.

#include "platform/dos_runtime.h"

#include <cerrno>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

namespace {

int error_number = 0;

// DOS's error codes as errno values: a missing file or path is ENOENT, a
// refused access EACCES, anything else an I/O error.
int failed(std::uint16_t dos_error)
{
    error_number = dos_error == 2 || dos_error == 3 ? ENOENT : dos_error == 5 ? EACCES : EIO;
    return -1;
}

std::uint16_t data_segment()
{
    std::uint16_t segment;
    asm volatile("movw %%ds, %0" : "=r"(segment));
    return segment;
}

std::uint32_t linear_address_of(const void* pointer)
{
    return (std::uint32_t{data_segment()} << 4) + reinterpret_cast<std::uint32_t>(pointer);
}

// Registers for a DOS call that takes a buffer or a name in DS:DX.
DosRegisters with_buffer(std::uint16_t function, const void* buffer)
{
    const FarAddress address = far_address_of(buffer);
    DosRegisters registers;
    registers.ax = function;
    registers.ds = address.segment;
    registers.dx = address.offset;
    return registers;
}

// One DOS read or write takes at most 64 KiB less a paragraph, so that the
// buffer's offset (below 16) plus its length never wraps.
constexpr unsigned largest_transfer = 0xFFF0;

// A stdio stream of this runtime: a DOS handle, and for standard output a
// buffer that is sent to DOS when full and at the end of the program.
struct ConsoleStream {
    std::uint16_t handle;
    bool buffered;
    unsigned used;
    char buffer[512];
};

ConsoleStream output_stream = {1, true, 0, {}};
ConsoleStream error_stream = {2, false, 0, {}};

void send(ConsoleStream& stream)
{
    if (stream.used > 0) _write(stream.handle, stream.buffer, stream.used);
    stream.used = 0;
}

// Adds one byte to the stream as text (LF as CR LF).
void put_text_byte(ConsoleStream& stream, char byte)
{
    if (byte == '\n') put_text_byte(stream, '\r');
    if (stream.used == sizeof stream.buffer) send(stream);
    stream.buffer[stream.used++] = byte;
}

void put_text(ConsoleStream& stream, const char* text, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) put_text_byte(stream, text[i]);
}

ConsoleStream& stream_of(std::FILE* file) { return *reinterpret_cast<ConsoleStream*>(file); }

void end_call(ConsoleStream& stream)
{
    if (!stream.buffered) send(stream);
}

// Writes value in decimal. 64-bit division needs a helper that this
// runtime does not have, so the number is divided by 10 as four 16-bit
// digits, each step within 32 bits.
void put_decimal(ConsoleStream& stream, unsigned long long value)
{
    char digits[20];
    int count = 0;
    std::uint16_t parts[4] = {static_cast<std::uint16_t>(value >> 48), static_cast<std::uint16_t>(value >> 32),
                              static_cast<std::uint16_t>(value >> 16), static_cast<std::uint16_t>(value)};
    do {
        std::uint32_t remainder = 0;
        bool zero = true;
        for (std::uint16_t& part : parts) {
            const std::uint32_t dividend = remainder << 16 | part;
            part = static_cast<std::uint16_t>(dividend / 10);
            remainder = dividend % 10;
            zero = zero && part == 0;
        }
        digits[count++] = static_cast<char>('0' + remainder);
        if (zero) break;
    } while (true);
    while (count > 0) put_text_byte(stream, digits[--count]);
}

int format_to(ConsoleStream& stream, const char* format, std::va_list arguments)
{
    for (const char* c = format; *c != '\0'; ++c) {
        if (*c != '%') {
            put_text_byte(stream, *c);
            continue;
        }
        int longs = 0;
        while (*++c == 'l') ++longs;
        switch (*c) {
        case 's': {
            const char* text = va_arg(arguments, const char*);
            put_text(stream, text, std::strlen(text));
            break;
        }
        case 'c': put_text_byte(stream, static_cast<char>(va_arg(arguments, int))); break;
        case 'd': {
            const long value = longs > 0 ? va_arg(arguments, long) : va_arg(arguments, int);
            if (value < 0) put_text_byte(stream, '-');
            put_decimal(stream, value < 0 ? 0ULL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value));
            break;
        }
        case 'u':
            put_decimal(stream, longs > 1   ? va_arg(arguments, unsigned long long)
                                : longs > 0 ? va_arg(arguments, unsigned long)
                                            : va_arg(arguments, unsigned));
            break;
        case '%': put_text_byte(stream, '%'); break;
        default: return -1;  // a conversion this runtime does not know
        }
    }
    end_call(stream);
    return 0;
}

} // namespace

// --- DOS

FarAddress far_address_of(const void* pointer)
{
    const std::uint32_t linear = linear_address_of(pointer);
    return {static_cast<std::uint16_t>(linear >> 4), static_cast<std::uint16_t>(linear & 0xF)};
}

void* pointer_to_segment(std::uint16_t segment)
{
    return reinterpret_cast<void*>((std::uint32_t{segment} << 4) - (std::uint32_t{data_segment()} << 4));
}

std::uint16_t segment_of(const void* pointer) { return static_cast<std::uint16_t>(linear_address_of(pointer) >> 4); }

// DS, ES and the DOS call's own registers are loaded from the structure; DS
// last, after which nothing is read through it until it is the program's
// segment again (taken from SS, which is always the program's).
asm(R"(
    .text
    .globl kaldrun_dos_call
kaldrun_dos_call:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    pushw %ds
    pushw %es
    movl 8(%ebp), %esi
    movw 10(%esi), %es
    movw 12(%esi), %di
    movw 0(%esi), %ax
    movw 2(%esi), %bx
    movw 4(%esi), %cx
    movw 6(%esi), %dx
    movw 8(%esi), %ds
    int $0x21
    pushfw
    pushw %ax
    movw %ss, %ax
    movw %ax, %ds
    movl 8(%ebp), %esi
    popw %ax
    movw %ax, 0(%esi)
    movw %bx, 2(%esi)
    movw %cx, 4(%esi)
    movw %dx, 6(%esi)
    movw %es, 10(%esi)
    movw %di, 12(%esi)
    popw %ax
    andw $1, %ax
    movw %ax, 14(%esi)
    popw %es
    popw %ds
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    retl
)");

bool flat_data = false;

void call_dos(DosRegisters& registers)
{
    kaldrun_dos_call(&registers);
    if (flat_data) enter_flat_data();
}

bool in_virtual_8086_mode()
{
    std::uint16_t machine_status;
    asm volatile("smsw %0" : "=r"(machine_status));
    return (machine_status & 1) != 0;
}

namespace {

// The global descriptor table of the moment in protected mode: the null
// descriptor, and a data segment of base 0 and limit 4 GiB.
alignas(8) const std::uint8_t flat_descriptors[16] = {0,    0,    0,    0,    0,    0,    0,    0,
                                                      0xFF, 0xFF, 0x00, 0x00, 0x00, 0x92, 0xCF, 0x00};

struct [[gnu::packed]] DescriptorTableRegister {
    std::uint16_t limit;
    std::uint32_t base;
};

DescriptorTableRegister descriptor_table_register;

} // namespace

// Protected mode for the few instructions that load the segment registers
// with the flat descriptor, interrupts off; back in real mode the registers
// get their bases back, and keep the limit.
void enter_flat_data()
{
    descriptor_table_register = {sizeof flat_descriptors - 1, linear_address_of(flat_descriptors)};
    asm volatile(R"(
        pushfw
        cli
        lgdtl %0
        movw %%ds, %%bx
        movl %%cr0, %%eax
        orb $1, %%al
        movl %%eax, %%cr0
        jmp 1f
    1:
        movw $8, %%cx
        movw %%cx, %%ds
        movw %%cx, %%es
        movw %%cx, %%fs
        movw %%cx, %%gs
        andb $0xFE, %%al
        movl %%eax, %%cr0
        jmp 2f
    2:
        movw %%bx, %%ds
        movw %%bx, %%es
        movw %%bx, %%fs
        movw %%bx, %%gs
        popfw
    )"
                 :
                 : "m"(descriptor_table_register)
                 : "eax", "ebx", "ecx", "memory");
    flat_data = true;
}

void write_text_unbuffered(std::uint16_t handle, const char* text)
{
    static_cast<void>(handle);
    for (const char* piece = text; *piece != '\0';) {
        const char* end = piece;
        while (*end != '\0' && *end != '\n') ++end;
        DosRegisters registers = with_buffer(0x4000, piece);
        registers.bx = handle;
        registers.cx = static_cast<std::uint16_t>(end - piece);
        if (registers.cx > 0) kaldrun_dos_call(&registers);
        if (*end == '\n') {
            static const char line_end[] = "\r\n";
            registers = with_buffer(0x4000, line_end);
            registers.bx = handle;
            registers.cx = 2;
            kaldrun_dos_call(&registers);
            ++end;
        }
        piece = end;
    }
}

void flush_standard_output() { send(output_stream); }

void exit_to_dos(int status)
{
    flush_standard_output();
    DosRegisters registers;
    registers.ax = static_cast<std::uint16_t>(0x4C00 | (status & 0xFF));
    call_dos(registers);
    __builtin_unreachable();
}

// --- The C library

extern "C" {

int* __errno_location() noexcept { return &error_number; }

void* memcpy(void* destination, const void* source, std::size_t size) noexcept
{
    void* d = destination;
    asm volatile("cld\n\taddr32 rep movsb" : "+D"(d), "+S"(source), "+c"(size) : : "memory");
    return destination;
}

void* memmove(void* destination, const void* source, std::size_t size) noexcept
{
    auto* d = static_cast<unsigned char*>(destination);
    const auto* s = static_cast<const unsigned char*>(source);
    if (d <= s || d >= s + size) return memcpy(destination, source, size);
    d += size - 1;
    s += size - 1;
    asm volatile("std\n\taddr32 rep movsb\n\tcld" : "+D"(d), "+S"(s), "+c"(size) : : "memory");
    return destination;
}

void* memset(void* destination, int value, std::size_t size) noexcept
{
    void* d = destination;
    asm volatile("cld\n\taddr32 rep stosb" : "+D"(d), "+c"(size) : "a"(value) : "memory");
    return destination;
}

int memcmp(const void* first, const void* second, std::size_t size) noexcept
{
    const auto* a = static_cast<const unsigned char*>(first);
    const auto* b = static_cast<const unsigned char*>(second);
    for (std::size_t i = 0; i < size; ++i) {
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

std::size_t strlen(const char* text) noexcept
{
    std::size_t length = 0;
    while (text[length] != '\0') ++length;
    return length;
}

char* strcpy(char* destination, const char* source) noexcept
{
    return static_cast<char*>(memcpy(destination, source, strlen(source) + 1));
}

// Memory comes from DOS in paragraphs of 16 bytes, one block per request.
void* malloc(std::size_t size) noexcept
{
    if (size == 0 || size > 0xFFFF0) return nullptr;
    DosRegisters registers;
    registers.ax = 0x4800;
    registers.bx = static_cast<std::uint16_t>((size + 15) >> 4);
    call_dos(registers);
    if (registers.carry) return nullptr;
    return pointer_to_segment(registers.ax);
}

void free(void* block) noexcept
{
    if (block == nullptr) return;
    DosRegisters registers;
    registers.ax = 0x4900;
    registers.es = segment_of(block);
    call_dos(registers);
}

int _open(const char* path, int flags, ...)
{
    const int access = flags & (_O_WRONLY | _O_RDWR);
    if ((flags & _O_TRUNC) != 0) {
        DosRegisters create = with_buffer(0x3C00, path);  // created, or emptied
        call_dos(create);
        return create.carry ? failed(create.ax) : create.ax;
    }
    DosRegisters open = with_buffer(static_cast<std::uint16_t>(0x3D00 | access), path);
    call_dos(open);
    if (!open.carry) return open.ax;
    if ((flags & _O_CREAT) == 0 || open.ax != 2) return failed(open.ax);
    DosRegisters create = with_buffer(0x3C00, path);
    call_dos(create);
    return create.carry ? failed(create.ax) : create.ax;
}

int _read(int handle, void* into, unsigned int size)
{
    DosRegisters registers = with_buffer(0x3F00, into);
    registers.bx = static_cast<std::uint16_t>(handle);
    registers.cx = static_cast<std::uint16_t>(size > largest_transfer ? largest_transfer : size);
    call_dos(registers);
    return registers.carry ? failed(registers.ax) : registers.ax;
}

// A write of 0 bytes would cut the file at its position: never made here.
int _write(int handle, const void* bytes, unsigned int size)
{
    if (size == 0) return 0;
    DosRegisters registers = with_buffer(0x4000, bytes);
    registers.bx = static_cast<std::uint16_t>(handle);
    registers.cx = static_cast<std::uint16_t>(size > largest_transfer ? largest_transfer : size);
    call_dos(registers);
    return registers.carry ? failed(registers.ax) : registers.ax;
}

int _close(int handle)
{
    DosRegisters registers;
    registers.ax = 0x3E00;
    registers.bx = static_cast<std::uint16_t>(handle);
    call_dos(registers);
    return registers.carry ? failed(registers.ax) : 0;
}

// DOS cuts or extends a file to its position by a write of 0 bytes.
int _chsize(int handle, long size)
{
    DosRegisters seek;
    seek.ax = 0x4200;
    seek.bx = static_cast<std::uint16_t>(handle);
    seek.cx = static_cast<std::uint16_t>(static_cast<unsigned long>(size) >> 16);
    seek.dx = static_cast<std::uint16_t>(size);
    call_dos(seek);
    if (seek.carry) return failed(seek.ax);
    DosRegisters cut;
    cut.ax = 0x4000;
    cut.bx = static_cast<std::uint16_t>(handle);
    call_dos(cut);
    return cut.carry ? failed(cut.ax) : 0;
}

int _stat(const char* path, struct _stat* status)
{
    DosRegisters registers = with_buffer(0x4300, path);
    call_dos(registers);
    if (registers.carry) return failed(registers.ax);
    status->st_mode = (registers.cx & 0x10) != 0 ? _S_IFDIR : _S_IFREG;
    return 0;
}

int _fstat(int handle, struct _stat* status)
{
    DosRegisters registers;
    registers.ax = 0x4400;
    registers.bx = static_cast<std::uint16_t>(handle);
    call_dos(registers);
    if (registers.carry) return failed(registers.ax);
    status->st_mode = (registers.dx & 0x80) != 0 ? _S_IFCHR : _S_IFREG;
    return 0;
}

std::FILE* stdout = reinterpret_cast<std::FILE*>(&output_stream);
std::FILE* stderr = reinterpret_cast<std::FILE*>(&error_stream);

int fputs(const char* text, std::FILE* file)
{
    put_text(stream_of(file), text, strlen(text));
    end_call(stream_of(file));
    return 0;
}

int puts(const char* text)
{
    fputs(text, stdout);
    return fputs("\n", stdout);
}

int fputc(int byte, std::FILE* file)
{
    put_text_byte(stream_of(file), static_cast<char>(byte));
    end_call(stream_of(file));
    return byte & 0xFF;
}

int putchar(int byte) { return fputc(byte, stdout); }

std::size_t fwrite(const void* bytes, std::size_t size, std::size_t count, std::FILE* file)
{
    put_text(stream_of(file), static_cast<const char*>(bytes), size * count);
    end_call(stream_of(file));
    return count;
}

int printf(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    const int result = format_to(output_stream, format, arguments);
    va_end(arguments);
    return result;
}

int fprintf(std::FILE* file, const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    const int result = format_to(stream_of(file), format, arguments);
    va_end(arguments);
    return result;
}

// The helper that the compiler calls for a 64-bit count of trailing zero
// bits (std::countr_zero), which libgcc would give; value is never 0.
int __ctzdi2(unsigned long long value)
{
    const auto low = static_cast<std::uint32_t>(value);
    return low != 0 ? __builtin_ctz(low) : 32 + __builtin_ctz(static_cast<std::uint32_t>(value >> 32));
}

} // extern "C"

// <cstring> declares memchr as C++ overloads; the C function is defined
// under its own symbol.
void* memchr_of_runtime(const void* bytes, int value, std::size_t size) asm("memchr");
void* memchr_of_runtime(const void* bytes, int value, std::size_t size)
{
    const auto* b = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < size; ++i) {
        if (b[i] == static_cast<unsigned char>(value)) return const_cast<unsigned char*>(b + i);
    }
    return nullptr;
}
