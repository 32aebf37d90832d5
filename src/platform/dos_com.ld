/* KALDRUN.COM: one segment, loaded by DOS at offset 100h after the program
   segment prefix. Code, read-only data and data are the file; the zeroed
   data and the stack follow them in memory. Everything must fit in the
   64 KiB that DS and SS reach without flat data: a link that does not is
   refused here. */
OUTPUT_FORMAT(elf32-i386)
OUTPUT_ARCH(i386)
ENTRY(_start)

kaldrun_stack_size = 24K;

SECTIONS
{
    . = 0x100;
    .text : {
        *(.text.start)
        *(.text .text.*)
    }
    .rodata : { *(.rodata .rodata.*) }
    .data : { *(.data .data.*) }
    .init_array : { *(.init_array .init_array.* .ctors .ctors.*) }
    .bss (NOLOAD) : {
        kaldrun_bss_start = .;
        *(.bss .bss.*) *(COMMON)
        . = ALIGN(16);
        kaldrun_bss_end = .;
    }
    kaldrun_stack_top = kaldrun_bss_end + kaldrun_stack_size;
    kaldrun_paragraphs = (kaldrun_stack_top + 15) / 16;
    /DISCARD/ : { *(.eh_frame*) *(.comment) *(.note*) *(.debug*) }
}

ASSERT(kaldrun_stack_top <= 0x10000, "code, data and stack do not fit in one 64 KiB segment")
ASSERT(SIZEOF(.init_array) == 0, "static constructors are not run on DOS")
