#pragma once
// velmora-cli end to end from the tests: real processes on a fresh data folder
// (DIR/data inside a TempDir), their stdout, stderr and exit status.
#include "core/json.h"
#include "support/run.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

struct TestCli {
    TempDir dir;

    // The command line `velmora-cli --data-dir DIR/data ARGS`; ARGS are split by the shell.
    std::string command(const std::string& args) const {
        return std::string(VELMORA_CLI_PATH) + " --data-dir " + dir.str() + "/data " + args;
    }
    RunResult run(const std::string& args) const { return runCommand(command(args), dir.str() + "/stderr.txt"); }
    // Runs ARGS expecting exit status 0 and JSON on stdout; anything else fails the
    // test and gives null.
    vm::Json json(const std::string& args) const {
        RunResult r = run(args);
        EXPECT_EQ(r.status, 0) << args << ": " << r.err;
        return r.status == 0 ? vm::Json::parse(r.out) : vm::Json();
    }
    // Writes a file into the folder (bytes as given) and returns its path.
    std::string write(const std::string& name, const std::string& text) const {
        std::string path = dir.str() + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
};
