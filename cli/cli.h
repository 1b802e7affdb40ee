#pragma once
// velmora-cli: subcommands register themselves by name ("hero check", "formula").
#include "core/character.h"
#include "core/kvstore.h"
#include "core/library.h"
#include "core/library_build.h"

#include <iosfwd>
#include <memory>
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

// The stores of the data folder for a command that only reads: opened read-only, so
// nothing is created for a mistyped folder and a folder the program cannot write is
// still read. Throws std::runtime_error when stores that exist cannot be read.
std::unique_ptr<KvStores> openForReading(const Context& ctx);

// A command that writes: holds the folder's lock and its stores, and fails in Russian
// when the folder cannot be written, another program holds it, or a write did not
// reach the disk.
class WriteSession {
public:
    // Throws std::runtime_error when the lock or the stores cannot be had for writing.
    explicit WriteSession(const Context& ctx);
    KvStores& kv() { return *kv_; }
    // Throws std::runtime_error when any write since opening went only to memory or
    // was dropped.
    void commit() const;

private:
    std::string dir_;
    std::unique_ptr<DataDirLock> lock_;
    std::unique_ptr<KvStores> kv_;
};

// " (в папке данных DIR ничего не сохранено)" when the read stores are missing, else "".
std::string nothingStoredNote(const Context& ctx, const KvStores& kv);

// HERO is the id of a stored hero or the path of a character file; the Library is
// built from the built-in data and the stored templates. Throws std::runtime_error
// "Герой не найден: …" when it is neither.
Loaded loadHero(Context& ctx, const std::string& heroArg);

// Reads a whole file ("-" reads stdin), at most 20 MB; throws a std::runtime_error
// (ExchangeError) with a Russian message.
std::string readInput(const std::string& path);

}  // namespace vm::cli
