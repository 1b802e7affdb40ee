#pragma once
// The three key-value stores ("velmora-characters", "velmora-templates",
// "velmora-meta"): one SQLite file each, table kv(key, value), values listed in
// ascending key order. When the persistent store cannot be used the whole program
// switches, once, to in-memory maps (nothing is saved for the rest of the run).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace vm {

inline constexpr const char* kCharactersDb = "velmora-characters";
inline constexpr const char* kTemplatesDb = "velmora-templates";
inline constexpr const char* kMetaDb = "velmora-meta";

enum class StoreAccess { ReadWrite, ReadOnly };

class KvStores {
public:
    // ReadWrite opens (creating when new) the stores under `dir`; an empty dir, or one
    // that cannot be created, starts in memory mode. ReadOnly creates and changes
    // nothing on disk: it opens the stores that exist for reading (also in a folder
    // the program cannot write), and a store that is not there reads as empty.
    explicit KvStores(std::string dir, StoreAccess access = StoreAccess::ReadWrite);
    ~KvStores();
    KvStores(const KvStores&) = delete;
    KvStores& operator=(const KvStores&) = delete;

    // A store used only in memory from the start (tests, previews).
    static std::unique_ptr<KvStores> inMemory();

    std::optional<std::string> get(const std::string& db, const std::string& key);
    void set(const std::string& db, const std::string& key, const std::string& value);
    void setMany(const std::string& db, const std::vector<std::pair<std::string, std::string>>& entries);
    void remove(const std::string& db, const std::string& key);
    // Values in ascending key order (code points); in memory mode in the order stored.
    std::vector<std::string> values(const std::string& db);
    // The values whose keys start with `prefix`, in the same order as values().
    std::vector<std::string> valuesWithPrefix(const std::string& db, const std::string& prefix);

    bool memoryMode() const { return memory_; }
    // ReadOnly: no store exists under dir (a mistyped or never used folder).
    bool missing() const { return missing_; }
    // A write since the stores were opened did not reach the disk: it went to memory
    // (memory mode) or was dropped while another program held the store.
    bool writeLost() const { return writeLost_; }
    const std::string& dir() const { return dir_; }

    // Called once when the stores switch to memory mode during a run (the window
    // shows that changes are not being saved). Receives the log line.
    void setOnMemoryMode(std::function<void(const std::string&)> cb) { onMemoryMode_ = std::move(cb); }
    // The developer-log line written when switching (empty while persistent).
    const std::string& memoryWarning() const { return warning_; }

private:
    struct Db;
    struct MemDb;
    Db* handle(const std::string& db);
    MemDb& mem(const std::string& db);
    void switchToMemory(const std::string& failure);
    void openReadOnly();
    [[noreturn]] void fail(Db& d, const std::string& what);

    std::string dir_;
    bool memory_ = false;
    bool missing_ = false;
    bool writeLost_ = false;
    std::string warning_;
    std::vector<std::unique_ptr<Db>> dbs_;
    std::vector<std::unique_ptr<MemDb>> mems_;
    std::function<void(const std::string&)> onMemoryMode_;
};

// One running program per data folder. Holds an advisory lock on
// {dir}/velmora.lock for its lifetime.
class DataDirLock {
public:
    enum class Refusal { None, Busy, NotWritable };
    // nullptr when another process holds the lock (Busy) or the lock file cannot be
    // made, the folder being read-only or impossible to create (NotWritable); `why`
    // receives which.
    static std::unique_ptr<DataDirLock> acquire(const std::string& dir, Refusal* why = nullptr);
    // True when another process currently holds the lock on dir.
    static bool heldByOther(const std::string& dir);
    ~DataDirLock();

private:
    int fd_ = -1;
};

}  // namespace vm
