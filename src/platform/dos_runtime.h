// What the DOS build's start code and its C library subset share: calls of
// DOS itself (int 21h), flat data addressing, and the console handles.
#pragma once

#include <cstdint>

// The registers of one DOS call, in and out. carry is set when DOS reports
// a failure, whose code is then in ax.
struct DosRegisters {
    std::uint16_t ax = 0;
    std::uint16_t bx = 0;
    std::uint16_t cx = 0;
    std::uint16_t dx = 0;
    std::uint16_t ds = 0;
    std::uint16_t es = 0;
    std::uint16_t di = 0;
    std::uint16_t carry = 0;
};

// Calls DOS (int 21h) with registers, and puts what it returns back into
// them; nothing else. Safe before the program's data are set up.
extern "C" void kaldrun_dos_call(DosRegisters* registers);

// Calls DOS (int 21h) with registers, and puts what it returns back into
// them. The data segment registers are made flat again afterwards (see
// enter_flat_data), since a DOS that copies through extended memory leaves
// them with their 64 KiB limits.
void call_dos(DosRegisters& registers);

// A segment and an offset below 16 that reach the byte at pointer: what
// DOS takes for a buffer in DS:DX. Every pointer of the program is an offset
// from the program's segment, up to 1 MiB past it.
struct FarAddress {
    std::uint16_t segment;
    std::uint16_t offset;
};
FarAddress far_address_of(const void* pointer);

// The pointer for the start of a segment that DOS allocated (which may lie
// outside the program's 64 KiB), and back.
void* pointer_to_segment(std::uint16_t segment);
std::uint16_t segment_of(const void* pointer);

// Whether the processor runs DOS in virtual 8086 mode (under an EMM386-style
// memory manager, or in a DOS box of a protected-mode system), where the
// data segments cannot be made flat.
bool in_virtual_8086_mode();

// Gives DS, ES, FS and GS a limit of 4 GiB while keeping their real-mode
// bases ("unreal mode"), so that the program's 32-bit offsets reach memory
// that DOS allocated past its own 64 KiB. Only in real mode, never in
// virtual 8086 mode. Called again after each DOS call.
void enter_flat_data();

// Writes text to a DOS handle as a text stream: each LF as CR LF. Uses no
// buffer and no static data, so it may run before the program's data are
// set up. Errors are ignored.
void write_text_unbuffered(std::uint16_t handle, const char* text);

// Sends what the standard output buffer holds to DOS.
void flush_standard_output();

// Ends the program with status, standard output flushed.
[[noreturn]] void exit_to_dos(int status);
