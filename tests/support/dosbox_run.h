// Runs a DOS program under DOSBox, headless, and collects what it printed.
#pragma once

#include "support/run_program.h"

#include <filesystem>
#include <string>
#include <vector>

// How the DOSBox of a run is set up. The runner takes them from the
// environment: KALDRUN_DOSBOX, the dosbox program, and KALDRUN_DOSBOX_CPU,
// "386" for a 386 on the normal core, or empty for DOSBox's own choice.
struct DosboxSetting {
    std::filesystem::path dosbox;
    std::string cpu;
};
DosboxSetting dosbox_setting_from_environment();

// Runs program (a .COM or .EXE file, copied into a private directory of the
// run, mounted as D:) with arguments, in working_directory, which is mounted
// as C: and made current. lines_before are batch lines run before it (a SET,
// say); launcher, when not empty, is a command the program is run through
// (such as DOSBox's LOADFIX -600). An empty argument, or one with a space,
// is written in double quotes. Standard output goes to a file and is
// returned as the program wrote it, CR LF and all. The exit status is read
// with IF ERRORLEVEL: 0, 1, or -1 for any other (and for a run that never
// ended, or whose status a launcher hides). Only working_directory and the
// run's private directory are mounted.
ProgramResult run_in_dosbox(const DosboxSetting& setting, const std::filesystem::path& program,
                            const std::vector<std::string>& arguments,
                            const std::filesystem::path& working_directory,
                            const std::vector<std::string>& lines_before = {}, const std::string& launcher = {});
