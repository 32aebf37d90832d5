#include "platform/utf8_console.h"

#include <cstdio>

#if defined(_WIN32)
#include "codepage/utf8.h"
#include "platform/windows_headers.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <fcntl.h>
#include <io.h>

namespace {

HANDLE console = nullptr;       // where the text goes
HANDLE pipe_reader = nullptr;   // what the streams write, for the thread
HANDLE copy_thread = nullptr;
UINT console_code_page = 0;     // the console's own, for bytes that are not UTF-8
volatile LONG finished = 0;

// Whether the handle is a console: only a console has a mode.
bool is_console(HANDLE handle)
{
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

// The UTF-16 of some bytes: never more units than bytes, as no character
// takes more units than its UTF-8 takes bytes (nor than the one byte of a
// code page).
struct ConsoleText {
    wchar_t units[4096 + 8];
    std::size_t size = 0;
};

// Puts the UTF-16 of bytes[0, size) into text (size at most that of its
// units): ASCII as it is, each valid UTF-8 sequence as its character, any
// other byte as console_code_page shows it. Unless at_end, a sequence cut by
// the end of the bytes is left out. Returns how many bytes were taken; the
// rest wait for the next read. Allocates nothing: it runs on the thread,
// which must go on when memory is refused.
std::size_t convert(const unsigned char* bytes, std::size_t size, bool at_end, ConsoleText& text)
{
    text.size = 0;
    std::size_t at = 0;
    while (at < size) {
        const unsigned char byte = bytes[at];
        if (byte < 0x80) {
            text.units[text.size++] = static_cast<wchar_t>(byte);
            ++at;
            continue;
        }
        const std::size_t length = utf8_sequence_length(byte);
        if (length != 0 && at + length > size && !at_end) break;
        const Utf8Character decoded =
            decode_utf8(std::string_view(reinterpret_cast<const char*>(bytes), size), at);
        if (decoded.length != 0) {
            // UTF-16: a character beyond U+FFFF as a pair of surrogates.
            if (decoded.character < 0x10000) {
                text.units[text.size++] = static_cast<wchar_t>(decoded.character);
            } else {
                const char32_t offset = decoded.character - 0x10000;
                text.units[text.size++] = static_cast<wchar_t>(0xD800 + (offset >> 10));
                text.units[text.size++] = static_cast<wchar_t>(0xDC00 + (offset & 0x3FF));
            }
            at += decoded.length;
            continue;
        }
        wchar_t character = L'?';
        MultiByteToWideChar(console_code_page, 0, reinterpret_cast<const char*>(bytes + at), 1, &character, 1);
        text.units[text.size++] = character;
        ++at;
    }
    return at;
}

void write_to_console(const ConsoleText& text)
{
    std::size_t at = 0;
    while (at < text.size) {
        DWORD written = 0;
        if (!WriteConsoleW(console, text.units + at, static_cast<DWORD>(text.size - at), &written, nullptr)
            || written == 0) {
            return;
        }
        at += written;
    }
}

// The thread: copies what the streams write to the console until every
// writer has closed the pipe.
DWORD WINAPI copy_to_console(void*)
{
    // A read after the 3 bytes kept of a cut sequence fills at most the
    // units of a ConsoleText.
    constexpr DWORD chunk = 4096;
    static unsigned char buffer[chunk + 4];
    static ConsoleText text;
    std::size_t kept = 0;  // the start of a sequence that the next read completes
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(pipe_reader, buffer + kept, chunk, &read, nullptr) || read == 0) break;
        const std::size_t size = kept + read;
        const std::size_t used = convert(buffer, size, false, text);
        write_to_console(text);
        kept = size - used;
        std::memmove(buffer, buffer + used, kept);
    }
    convert(buffer, kept, true, text);
    write_to_console(text);
    return 0;
}

void finish_at_exit() { finish_console_output(); }

} // namespace

void show_utf8_on_console()
{
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    const bool output_is_console = is_console(output);
    const bool error_is_console = is_console(error);
    if (!output_is_console && !error_is_console) return;

    HANDLE reader = nullptr;
    HANDLE writer = nullptr;
    if (!CreatePipe(&reader, &writer, nullptr, 0)) return;
    // A text-mode descriptor, as the console's were: LF is written as CR LF.
    const int pipe_descriptor = _open_osfhandle(reinterpret_cast<std::intptr_t>(writer), _O_TEXT);
    if (pipe_descriptor < 0) {
        CloseHandle(reader);
        CloseHandle(writer);
        return;
    }
    // A handle of its own: the descriptors' handles are closed as the pipe
    // takes their place.
    if (!DuplicateHandle(GetCurrentProcess(), output_is_console ? output : error, GetCurrentProcess(), &console, 0,
                         FALSE, DUPLICATE_SAME_ACCESS)) {
        _close(pipe_descriptor);
        CloseHandle(reader);
        return;
    }
    console_code_page = GetConsoleOutputCP();
    pipe_reader = reader;
    copy_thread = CreateThread(nullptr, 0, copy_to_console, nullptr, 0, nullptr);
    if (copy_thread == nullptr) {
        _close(pipe_descriptor);
        CloseHandle(reader);
        CloseHandle(console);
        return;
    }
    // Both streams into one pipe keep the order in which they were written.
    std::fflush(stdout);
    std::fflush(stderr);
    if (output_is_console) {
        _dup2(pipe_descriptor, 1);
        // A pipe would make standard output buffered, and its lines would
        // then come after standard error's.
        std::setvbuf(stdout, nullptr, _IONBF, 0);
    }
    if (error_is_console) _dup2(pipe_descriptor, 2);
    _close(pipe_descriptor);
    std::atexit(finish_at_exit);
}

void finish_console_output()
{
    if (copy_thread == nullptr || InterlockedExchange(&finished, 1) != 0) return;
    std::fflush(stdout);
    std::fflush(stderr);
    // The thread ends when the last writer of the pipe is closed.
    _close(1);
    _close(2);
    WaitForSingleObject(copy_thread, INFINITE);
}

#else

void show_utf8_on_console() {}

void finish_console_output() {}

#endif
