#pragma once
// velmora-cli: subcommands register themselves by name ("hero check", "formula").
#include "core/character.h"
#include "core/library.h"
#include "core/library_build.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace vm::cli {

struct Context {
    std::vector<std::string> args;  // arguments after the command words
    std::string dataDir;            // --data-dir, or the program's data folder
    std::ostream& out;
    std::ostream& err;
};

using Handler = int (*)(Context&);

struct Registrar {
    Registrar(const char* name, const char* usage, Handler handler);
};

// A rejected input: its Russian message on stderr, exit status 1.
int reject(Context& ctx, const std::string& message);
// A usage error: exit status 2.
int usageError(Context& ctx, const std::string& usage);
struct Loaded {
    Character hero;
    LibraryPtr library;
};

// HERO is the id of a stored hero or the path of a character file; the Library is
// built from the built-in data and the stored templates. Throws std::runtime_error
// "Герой не найден: …" when it is neither.
Loaded loadHero(Context& ctx, const std::string& heroArg);

// Reads a whole file ("-" reads stdin); throws std::runtime_error with a Russian message.
std::string readInput(const std::string& path);

}  // namespace vm::cli
