# Fails when the DOS program (PROGRAM, the linked ELF file) holds a string
# instruction (movs, stos, lods, scas, cmps) that addresses memory through
# SI or DI rather than ESI or EDI: in real mode with flat data it would wrap
# at 64 KiB instead of reaching the block buffer.
execute_process(COMMAND ${OBJDUMP} -d -M i8086 ${PROGRAM} OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} could not read ${PROGRAM}")
endif()
string(REGEX MATCHALL "[^\n]*(movs|stos|lods|scas|cmps)[bwl]?[ \t][^\n]*\\(%[sd]i\\)[^\n]*" narrow "${listing}")
if(narrow)
    list(JOIN narrow "\n" lines)
    message(FATAL_ERROR "${PROGRAM}: string instructions with 16-bit addresses:\n${lines}")
endif()
