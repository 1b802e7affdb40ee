/*
 * Hands the command to the shell through popen, which pipes stdout only, so stderr goes to a file
 * that is read back once the process has ended.
 */
#pragma once
// Runs a command line and captures its output and exit status.
#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

inline RunResult runCommand(const std::string& cmd, const std::string& errFile) {
    RunResult r;
    std::string full = cmd + " 2>" + errFile;
    FILE* p = popen(full.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int st = pclose(p);
    // A process killed by a signal gives -1, the same as a failed popen.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    if (FILE* e = fopen(errFile.c_str(), "r")) {
        while ((n = fread(buf.data(), 1, buf.size(), e)) > 0) r.err.append(buf.data(), n);
        fclose(e);
    }
    return r;
}
