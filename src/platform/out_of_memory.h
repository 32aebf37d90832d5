// What a tool does when the system refuses it memory.
#pragma once

// From now on, an allocation through operator new that the system refuses
// ends the program at once: what standard output holds so far is flushed,
// message (a whole line, such as "kaldrun-dump: out of memory\n") goes to
// standard error, what show_utf8_on_console sends to a console is shown
// (finish_console_output), and the exit status is 1, the status of any other
// failure of the run. Without this the refusal would end the program by an uncaught
// exception, with an abort's status that no caller expects. message must live
// as long as the program.
//
// The C++ library also calls the handler for a nothrow request, such as the
// spare buffer that std::stable_sort asks for and would do without: such a
// refusal ends the program too. When memory is that short, the next request
// would hardly be granted, and the end comes where it is plain, not inside a
// function that may not throw.
void end_program_when_memory_is_refused(const char* message);
