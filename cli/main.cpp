/*
 * Runs the command-line tool: it takes the data folder out of the arguments, picks the registered
 * command with the longest matching words and turns its result or exception into an exit status.
 * Commands add themselves to a shared registry before main starts. The helpers they share open the
 * stores for reading or writing, load a hero with its Library and report errors. Status 1 means a
 * rejected input or a failure, 2 a usage error.
 */
#include "cli/cli.h"
#include "core/library_build.h"
#include "core/paths.h"
#include "core/storage.h"
#include "engine/data/builtin.h"

#include <filesystem>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace vm::cli {
namespace {

struct Command {
    std::vector<std::string> words;
    std::string usage;
    Handler handler;
};

std::vector<Command>& registry() {
    // A function-local static is built on first use, so a Registrar in any source file can add to
    // it whatever order the files' statics are initialised in.
    static std::vector<Command> commands;
    return commands;
}

int printUsage(std::ostream& os) {
    os << "Использование: velmora-cli [--data-dir DIR] КОМАНДА ...\n";
    // A copy, so sorting for display leaves the registry's own order alone.
    auto cmds = registry();
    std::sort(cmds.begin(), cmds.end(), [](const Command& a, const Command& b) { return a.words < b.words; });
    for (const auto& c : cmds) os << "  " << c.usage << "\n";
    // The usage-error status, which callers return directly; the help branch of main drops it and
    // returns 0.
    return 2;
}

}  // namespace

// Splits the name at whitespace, so "hero check" becomes two words to match, while
// "concentration-dc" stays one.
Registrar::Registrar(const char* name, const char* usage, Handler handler) {
    Command c;
    std::istringstream in(name);
    std::string w;
    while (in >> w) c.words.push_back(w);
    c.usage = usage;
    c.handler = handler;
    registry().push_back(std::move(c));
}

std::unique_ptr<KvStores> openForReading(const Context& ctx) {
    auto kv = std::make_unique<KvStores>(ctx.dataDir, StoreAccess::ReadOnly);
    // Stores that fell back to memory would look like an empty folder, so this is an error. A
    // folder with nothing stored is told apart by missing().
    if (kv->memoryMode()) throw std::runtime_error("Не удалось прочитать данные из папки " + ctx.dataDir);
    return kv;
}

std::string nothingStoredNote(const Context& ctx, const KvStores& kv) {
    return kv.missing() ? " (в папке данных " + ctx.dataDir + " ничего не сохранено)" : std::string();
}

// Takes the lock before opening the stores. The members are destroyed in reverse order, so the
// stores go before the lock, also when the last check throws.
WriteSession::WriteSession(const Context& ctx) : dir_(ctx.dataDir) {
    DataDirLock::Refusal why = DataDirLock::Refusal::None;
    lock_ = DataDirLock::acquire(dir_, &why);
    // Tested before the null check so that a folder in use gets its own message.
    if (why == DataDirLock::Refusal::Busy)
        throw std::runtime_error(
            "Вельмора сейчас открыта с этой папкой данных. Закройте программу, чтобы изменять данные из командной строки.");
    if (!lock_) throw std::runtime_error("Папка данных недоступна для записи: " + dir_);
    kv_ = std::make_unique<KvStores>(dir_);
    if (kv_->memoryMode()) throw std::runtime_error("Папка данных недоступна для записи: " + dir_);
}

// Writes nothing itself, only reports lost writes, so a command must call it after its last write.
void WriteSession::commit() const {
    if (kv_->writeLost()) throw std::runtime_error("Данные не сохранены: запись в папку данных " + dir_ + " не удалась");
}

Loaded loadHero(Context& ctx, const std::string& heroArg) {
    auto kv = openForReading(ctx);
    Storage storage(*kv);
    std::vector<Character> stored = storage.loadCharacters();
    Loaded l;
    // Must come before the loop, which moves the matching hero out of stored.
    l.library = buildLibrary(builtinIndex(), storage.loadTemplates(), heroBackgroundIds(stored));
    // Stored heroes are tried first, so an id wins over a file of the same name.
    for (auto& c : stored)
        if (c.id == heroArg) {
            l.hero = std::move(c);
            return l;
        }
    // With an error code, a path that can't be examined counts as no file and doesn't throw.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(heroArg, ec))
        throw std::runtime_error("Герой не найден: " + heroArg + nothingStoredNote(ctx, *kv));
    l.hero = readCharacterFromFile(heroArg);
    return l;
}

int reject(Context& ctx, const std::string& message) {
    ctx.err << message << "\n";
    return 1;
}

int usageError(Context& ctx, const std::string& usage) {
    ctx.err << "Использование: velmora-cli " << usage << "\n";
    return 2;
}

std::string readInput(const std::string& path) {
    if (path == "-") {
        std::ostringstream ss;
        ss << std::cin.rdbuf();
        return ss.str();
    }
    return readTextFile(path, "Не удалось прочитать файл");
}

}  // namespace vm::cli

int main(int argc, char** argv) {
    using namespace vm::cli;
    std::vector<std::string> args;
    std::string dataDir;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--data-dir") == 0) {
            if (i + 1 >= argc) return printUsage(std::cerr);
            // The option is accepted anywhere, even between command words, and the last one given
            // wins.
            dataDir = argv[++i];
            // Refused here because an empty dataDir later means the default folder.
            if (dataDir.empty()) {
                std::cerr << "Папка данных не указана: после --data-dir нужен путь\n";
                return 2;
            }
        } else {
            args.emplace_back(argv[i]);
        }
    }
    if (args.empty()) return printUsage(std::cerr);
    // Asked for, the usage is an answer, not an error.
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        printUsage(std::cout);
        return 0;
    }
    if (args[0] == "--version") {
        std::cout << "velmora-cli " << VELMORA_VERSION << "\n";
        return 0;
    }
    if (dataDir.empty()) dataDir = vm::defaultDataDir();

    // Points into the registry, which must not grow while this is in use.
    const Command* best = nullptr;
    for (const auto& c : registry()) {
        // Keeps std::equal from reading past the end of args.
        if (c.words.size() > args.size()) continue;
        if (!std::equal(c.words.begin(), c.words.end(), args.begin())) continue;
        // The longest match wins: with "hero" and "hero check" registered, "hero check x" runs the
        // second with x as its only argument. On a tie the first registered stays.
        if (!best || c.words.size() > best->words.size()) best = &c;
    }
    if (!best) return printUsage(std::cerr);
    Context ctx{std::vector<std::string>(args.begin() + static_cast<std::ptrdiff_t>(best->words.size()), args.end()),
                dataDir, std::cout, std::cerr};
    // The JSON and bad_alloc handlers must come before the std::exception one, which would catch
    // both.
    try {
        return best->handler(ctx);
    } catch (const vm::Json::exception&) {
        // The library's own texts are English; every text of ours is a runtime_error.
        return reject(ctx, "Внутренняя ошибка при обработке JSON");
    } catch (const std::bad_alloc&) {
        return reject(ctx, "Недостаточно памяти");
    } catch (const std::exception& e) {
        return reject(ctx, e.what());
    }
}
