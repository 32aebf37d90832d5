#include "support/dosbox_run.h"

#include "support/scratch_directory.h"

#include <cstdlib>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

std::string environment_value(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Sound and every other device off, the CPU as asked, as fast as the host
// allows (a megabyte of source read at a 386's speed would take seconds).
std::string configuration(const DosboxSetting& setting, const fs::path& c_drive, const fs::path& d_drive)
{
    std::string text = "[sdl]\noutput=surface\n[dosbox]\nmemsize=16\n[cpu]\n";
    text += setting.cpu == "386" ? "core=normal\ncputype=386\n" : "core=auto\ncputype=auto\n";
    text += "cycles=max\n"
            "[mixer]\nnosound=true\n[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n"
            "[sblaster]\nsbtype=none\n[gus]\ngus=false\n[midi]\nmpu401=none\n"
            "[autoexec]\n";
    text += "mount c \"" + c_drive.string() + "\"\n";
    text += "mount d \"" + d_drive.string() + "\"\n";
    text += "c:\nD:\\RUN.BAT\n";
    return text;
}

// DOS batch lines end in CR LF. A redirection on an IF line would be made
// even when its condition is false, so the status is told by GOTO.
std::string batch_file(const std::string& command, const std::vector<std::string>& lines_before)
{
    std::string text = "@echo off\r\n";
    for (const std::string& line : lines_before) text += line + "\r\n";
    text += command + " > D:\\OUT.TXT\r\n";
    text += "if errorlevel 2 goto other\r\n"
            "if errorlevel 1 goto one\r\n"
            "echo 0> D:\\STATUS.TXT\r\n"
            "goto end\r\n"
            ":one\r\n"
            "echo 1> D:\\STATUS.TXT\r\n"
            "goto end\r\n"
            ":other\r\n"
            "echo other> D:\\STATUS.TXT\r\n"
            ":end\r\n"
            "exit\r\n";
    return text;
}

} // namespace

DosboxSetting dosbox_setting_from_environment()
{
    return {environment_value("KALDRUN_DOSBOX"), environment_value("KALDRUN_DOSBOX_CPU")};
}

ProgramResult run_in_dosbox(const DosboxSetting& setting, const fs::path& program,
                            const std::vector<std::string>& arguments, const fs::path& working_directory,
                            const std::vector<std::string>& lines_before, const std::string& launcher)
{
    if (setting.dosbox.empty()) throw std::runtime_error("KALDRUN_DOSBOX names no dosbox");
    ScratchDirectory run;
    const fs::path d_drive = run.path() / "d";
    fs::create_directories(d_drive);
    fs::create_directories(run.path() / "home");
    fs::copy_file(program, d_drive / program.filename().string());

    std::string command = launcher.empty() ? "" : launcher + " ";
    command += "D:\\" + program.filename().string();
    for (const std::string& argument : arguments) {
        command += ' ';
        command += argument.empty() || argument.find(' ') != std::string::npos ? "\"" + argument + "\"" : argument;
    }
    run.write_file("d/RUN.BAT", batch_file(command, lines_before));
    run.write_file("dosbox.conf", configuration(setting, working_directory, d_drive));

    // DOSBox writes its own configuration under HOME when it finds none
    // there: HOME is the run's directory. No window, no sound device.
    const std::string environment = "HOME=" + (run.path() / "home").string();
    ProgramResult dosbox = run_program("/usr/bin/env",
                                       {environment, "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                                        setting.dosbox.string(), "-conf", (run.path() / "dosbox.conf").string(),
                                        "-exit"},
                                       run.path());
    ProgramResult result;
    result.standard_output = run.read_file("d/OUT.TXT").value_or("");
    const std::string status = run.read_file("d/STATUS.TXT").value_or("");
    result.exit_status = status.starts_with("0") ? 0 : status.starts_with("1") ? 1 : -1;
    if (dosbox.exit_status != 0) result.exit_status = -1;
    return result;
}
