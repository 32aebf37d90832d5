// Consoles that show the UTF-8 of the companion tools. kaldrun-dump,
// kaldrun-check and kaldrun-po write their texts in UTF-8; a Windows console
// shows the bytes that a program writes through a code page (the console's
// output code page, 850 or 437 say, or the C library's own for a text-mode
// stream), in which UTF-8 is garbage. kaldrun itself writes the DOS
// program's own bytes on purpose, and does not call these.
#pragma once

// Makes standard output and standard error show UTF-8 where they are a
// console: on Windows, each of them that is a console is sent through a pipe
// to a thread that writes its text to the console as UTF-16 (WriteConsoleW),
// so that neither the console's code page nor the C library's conversion of
// console output comes into it, and the console is left as it was. A
// complete UTF-8 sequence shows as its character; any other byte (a DOS
// text's byte, written unchanged) as the console's own code page shows it,
// as it showed before. Both streams stay in the order written, standard
// output unbuffered as on a console. What is written reaches the console by
// the end of the program (exit, or finish_console_output). Call it first in
// main, before anything is written. Does nothing when neither stream is a
// console, when the pipe or the thread cannot be made (the output is then as
// it would have been), or on POSIX systems, whose terminals take the bytes
// as they are.
void show_utf8_on_console();

// Flushes standard output and error and waits until the console shows what
// was written to them; after it, nothing more written to them reaches the
// console. For a program that ends without exit's functions (_Exit); exit
// calls it. Does nothing when show_utf8_on_console changed nothing, and the
// second time.
void finish_console_output();
