/*
 * Keeps text values by key in SQLite files, one per named store in a common folder, and falls back
 * to in-memory maps when SQLite cannot be used. Reads and writes first look for an open database
 * handle; in memory mode there is none, and the same call works on the maps. A busy or locked
 * database makes a single call give up, while other errors switch the whole object to memory.
 * Writes that do not reach the disk set a flag. Separately, an advisory lock on a file in the
 * folder lets one holder claim it.
 */
#include "core/kvstore.h"

#include <sqlite3.h>

#include <cerrno>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <unordered_map>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vm {
namespace {

const char* const kDbNames[] = {kCharactersDb, kTemplatesDb, kMetaDb};

struct StoreFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

bool isHardError(int rc) {
    // Extended result codes carry the primary code in their low byte: 517 (SQLITE_BUSY_SNAPSHOT) &
    // 0xff is 5, SQLITE_BUSY.
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return false;
        default:
            return true;
    }
}

}  // namespace

struct KvStores::Db {
    std::string name;
    sqlite3* db = nullptr;
    // A failed open can still leave a handle that has to be closed, so the error paths rely on
    // this too.
    ~Db() {
        if (db) sqlite3_close_v2(db);
    }
};

// Insertion-ordered map; setting an existing key keeps its place.
struct KvStores::MemDb {
    std::string name;
    std::vector<std::pair<std::string, std::string>> rows;
    // Key to position in `rows`; the two must change together.
    std::unordered_map<std::string, std::size_t> index;

    void set(const std::string& k, const std::string& v) {
        auto it = index.find(k);
        if (it != index.end()) {
            rows[it->second].second = v;
            return;
        }
        index.emplace(k, rows.size());
        rows.emplace_back(k, v);
    }
    void remove(const std::string& k) {
        auto it = index.find(k);
        if (it == index.end()) return;
        std::size_t pos = it->second;
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(pos));
        index.erase(it);
        // Rows after the erased one move down by one: with a, b, c stored, removing b takes c from
        // position 2 to 1.
        for (auto& [key, p] : index)
            if (p > pos) --p;
    }
};

namespace {
// "file:" URI of a path, for SQLite's URI parameters.
std::string fileUri(const std::string& path) {
    std::string uri = "file:";
    static const char* const kHex = "0123456789ABCDEF";
    for (unsigned char c : path) {
        // A bare '?' or '#' would end the path and a bare '%' would start an escape, so `a?b`
        // becomes `file:a%3Fb`. Bytes of non-ASCII names are escaped as well.
        if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7F) {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri;
}

// Whether the store has its table, reading the schema: in a folder the program cannot
// write, a store in WAL mode fails only here, when its shared-memory file cannot be
// made. SQLITE_OK or the error.
int probe(sqlite3* db, bool& hasTable) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'kv'", -1, &st,
                                nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        // A count gives one row even when nothing matches, so a missing table is a successful
        // probe with `hasTable` false.
        if (rc == SQLITE_ROW) {
            hasTable = sqlite3_column_int(st, 0) > 0;
            rc = SQLITE_OK;
        }
    }
    // Finalizing a null statement does nothing, so a failed prepare can pass through here as well.
    sqlite3_finalize(st);
    return rc;
}
}  // namespace

KvStores::KvStores(std::string dir, StoreAccess access) : dir_(std::move(dir)) {
    // The maps exist in SQLite mode too, so a later switch to memory has somewhere to write.
    for (const char* n : kDbNames) {
        auto m = std::make_unique<MemDb>();
        m->name = n;
        mems_.push_back(std::move(m));
    }
    // An empty folder name asks for memory mode, so there is no warning and no callback, unlike
    // switchToMemory.
    if (dir_.empty()) {
        memory_ = true;
        return;
    }
    // This branch comes before the folder is created: read-only access must leave the disk as it
    // found it.
    if (access == StoreAccess::ReadOnly) {
        openReadOnly();
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    if (ec) {
        switchToMemory("не удалось создать папку данных " + dir_ + ": " + ec.message());
        return;
    }
    for (const char* n : kDbNames) {
        auto d = std::make_unique<Db>();
        d->name = n;
        std::string path = dir_ + "/" + n + ".sqlite";
        int rc = sqlite3_open_v2(path.c_str(), &d->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                                 nullptr);
        std::string err;
        if (rc == SQLITE_OK) {
            // Set before the first statement, so that the journal switch and table creation also
            // wait up to 2 seconds for another connection's lock.
            sqlite3_busy_timeout(d->db, 2000);
            char* msg = nullptr;
            rc = sqlite3_exec(d->db,
                              "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                              "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT NOT NULL);",
                              nullptr, nullptr, &msg);
            if (rc != SQLITE_OK) {
                // The message belongs to SQLite: it is copied here, then released with
                // sqlite3_free.
                err = msg ? msg : sqlite3_errstr(rc);
                sqlite3_free(msg);
            } else if (sqlite3_db_readonly(d->db, "main") == 1) {
                // A write-protected file opens for reading without an error.
                rc = SQLITE_READONLY;
                err = "файл только для чтения";
            }
        } else {
            err = d->db ? sqlite3_errmsg(d->db) : sqlite3_errstr(rc);
        }
        if (rc != SQLITE_OK) {
            // The stores are used together or not at all: if the third file fails, the two already
            // open are closed as well, so data is not split between disk and memory.
            switchToMemory(path + ": " + err);
            dbs_.clear();
            return;
        }
        dbs_.push_back(std::move(d));
    }
}

void KvStores::openReadOnly() {
    std::error_code ec;
    // Stays true until one store file is found, so it ends up true for a missing folder and for a
    // folder without stores.
    missing_ = true;
    if (!std::filesystem::is_directory(dir_, ec)) return;
    for (const char* n : kDbNames) {
        const std::string path = dir_ + "/" + n + ".sqlite";
        if (!std::filesystem::exists(path, ec)) continue;  // reads as empty
        missing_ = false;
        auto d = std::make_unique<Db>();
        d->name = n;
        bool hasTable = false;
        int rc = sqlite3_open_v2(path.c_str(), &d->db, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(d->db, 2000);
            rc = probe(d->db, hasTable);
        }
        // A busy store is not retried this way: another connection is using it, and an immutable
        // open would ignore that connection's locks and changes.
        if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY) {
            // Without write access to the folder: read the file as it is, without the
            // locks and the shared memory a WAL store needs (nobody can be writing it).
            sqlite3_close_v2(d->db);
            d->db = nullptr;
            rc = sqlite3_open_v2((fileUri(path) + "?immutable=1").c_str(), &d->db,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_FULLMUTEX, nullptr);
            if (rc == SQLITE_OK) rc = probe(d->db, hasTable);
        }
        // A store still busy after the timeout also ends here and puts the whole object in memory
        // mode.
        if (rc != SQLITE_OK) {
            const std::string err = d->db ? sqlite3_errmsg(d->db) : sqlite3_errstr(rc);
            switchToMemory(path + ": " + err);
            dbs_.clear();
            return;
        }
        // An empty file (a first start cut short) is an empty store.
        if (hasTable) dbs_.push_back(std::move(d));
    }
}

// Defined here, where Db and MemDb are complete types, as deleting them through unique_ptr
// requires.
KvStores::~KvStores() = default;

std::unique_ptr<KvStores> KvStores::inMemory() { return std::make_unique<KvStores>(std::string()); }

// Null means "use the maps": either memory mode is on, or this store has no open file, as happens
// in read-only access when the file is absent.
KvStores::Db* KvStores::handle(const std::string& db) {
    if (memory_) return nullptr;
    for (auto& d : dbs_)
        if (d->name == db) return d.get();
    return nullptr;
}

// Creates the map for an unknown name, so it does not fail. The maps are held by pointer, so a
// returned reference survives growth of `mems_`.
KvStores::MemDb& KvStores::mem(const std::string& db) {
    for (auto& m : mems_)
        if (m->name == db) return *m;
    auto m = std::make_unique<MemDb>();
    m->name = db;
    mems_.push_back(std::move(m));
    return *mems_.back();
}

// The first failure decides the warning; later calls change nothing. No rows are copied from
// SQLite, so from then on reads see just what the maps hold.
void KvStores::switchToMemory(const std::string& failure) {
    if (memory_) return;
    // Set before the callback runs, so a callback that uses the stores already reaches the maps.
    memory_ = true;
    warning_ = "[db] SQLite недоступен — режим «в памяти» (без сохранения): " + failure;
    std::cerr << warning_ << std::endl;
    if (onMemoryMode_) onMemoryMode_(warning_);
}

void KvStores::fail(Db& d, const std::string& what) {
    throw StoreFailure(d.name + ": " + what + ": " + sqlite3_errmsg(d.db));
}

std::optional<std::string> KvStores::get(const std::string& db, const std::string& key) {
    if (Db* d = handle(db)) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(d->db, "SELECT value FROM kv WHERE key = ?1", -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            rc = sqlite3_step(st);
            if (rc == SQLITE_ROW) {
                // The bytes are copied before finalize releases them, and the explicit length
                // keeps a value with a NUL inside whole.
                std::string v(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                              static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
                sqlite3_finalize(st);
                return v;
            }
            sqlite3_finalize(st);
            // SQLITE_DONE without a row means the key is absent, an ordinary answer and not an
            // error.
            if (rc == SQLITE_DONE) return std::nullopt;
        }
        if (!isHardError(rc)) {
            std::cerr << "[db] " << db << " занят: " << sqlite3_errmsg(d->db) << std::endl;
            return std::nullopt;
        }
        switchToMemory(db + ": " + sqlite3_errmsg(d->db));
    }
    auto& m = mem(db);
    auto it = m.index.find(key);
    if (it == m.index.end()) return std::nullopt;
    return m.rows[it->second].second;
}

void KvStores::set(const std::string& db, const std::string& key, const std::string& value) {
    // A single write goes through the batch path and so shares its transaction, busy handling and
    // memory fallback.
    setMany(db, {{key, value}});
}

void KvStores::setMany(const std::string& db, const std::vector<std::pair<std::string, std::string>>& entries) {
    // Leaves before the fallback below, so an empty batch does not count as a lost write.
    if (entries.empty()) return;
    if (Db* d = handle(db)) {
        // Takes the write lock at once, so a competing writer shows up here and not halfway
        // through the batch.
        int rc = sqlite3_exec(d->db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(d->db, "INSERT OR REPLACE INTO kv(key, value) VALUES(?1, ?2)", -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            for (const auto& [k, v] : entries) {
                sqlite3_bind_text(st, 1, k.data(), static_cast<int>(k.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 2, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
                rc = sqlite3_step(st);
                // The statement must be reset before its parameters can be bound again for the
                // next entry; the step's result is already in `rc`.
                sqlite3_reset(st);
                if (rc != SQLITE_DONE) break;
                rc = SQLITE_OK;
            }
        }
        if (st) sqlite3_finalize(st);
        if (rc == SQLITE_OK) rc = sqlite3_exec(d->db, "COMMIT", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) return;
        // Read before the rollback, which would replace the message. If BEGIN itself failed there
        // is nothing to roll back, and that error is ignored.
        std::string err = sqlite3_errmsg(d->db);
        sqlite3_exec(d->db, "ROLLBACK", nullptr, nullptr, nullptr);
        if (!isHardError(rc)) {
            std::cerr << "[db] " << db << " занят, запись не выполнена: " << err << std::endl;
            // The batch is dropped, not put in the maps: the object stays on SQLite, where reads
            // would not look at them.
            writeLost_ = true;
            return;
        }
        switchToMemory(db + ": " + err);
    }
    // Reached in memory mode, without a file, or just after a switch. If the second of three
    // entries failed, the rollback undid the first, and all three now go to the map.
    writeLost_ = true;
    auto& m = mem(db);
    for (const auto& [k, v] : entries) m.set(k, v);
}

void KvStores::remove(const std::string& db, const std::string& key) {
    if (Db* d = handle(db)) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(d->db, "DELETE FROM kv WHERE key = ?1", -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            rc = sqlite3_step(st);
            sqlite3_finalize(st);
            // Deleting a key that is not there also ends in SQLITE_DONE and counts as success.
            if (rc == SQLITE_DONE) return;
        }
        if (!isHardError(rc)) {
            std::cerr << "[db] " << db << " занят, удаление не выполнено: " << sqlite3_errmsg(d->db) << std::endl;
            writeLost_ = true;
            return;
        }
        switchToMemory(db + ": " + sqlite3_errmsg(d->db));
    }
    writeLost_ = true;
    mem(db).remove(key);
}

std::vector<std::string> KvStores::values(const std::string& db) { return valuesWithPrefix(db, std::string()); }

std::vector<std::string> KvStores::valuesWithPrefix(const std::string& db, const std::string& prefix) {
    if (Db* d = handle(db)) {
        std::vector<std::string> out;
        // Keys compare bytewise (BINARY collation): those with the prefix are the range
        // [prefix, end), end being the prefix with its last byte below 0xFF raised by one.
        std::string end = prefix;
        while (!end.empty() && static_cast<unsigned char>(end.back()) == 0xFF) end.pop_back();
        // For the prefix `hb-` the last byte 0x2D becomes 0x2E, so the range is from `hb-` up to,
        // but not including, `hb.`. A prefix made only of 0xFF bytes leaves no upper bound.
        if (!end.empty()) end.back() = static_cast<char>(static_cast<unsigned char>(end.back()) + 1);
        sqlite3_stmt* st = nullptr;
        const char* sql = prefix.empty() ? "SELECT value FROM kv ORDER BY key"
                          : end.empty()  ? "SELECT value FROM kv WHERE key >= ?1 ORDER BY key"
                                         : "SELECT value FROM kv WHERE key >= ?1 AND key < ?2 ORDER BY key";
        int rc = sqlite3_prepare_v2(d->db, sql, -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            if (!prefix.empty()) sqlite3_bind_text(st, 1, prefix.data(), static_cast<int>(prefix.size()), SQLITE_TRANSIENT);
            if (!end.empty()) sqlite3_bind_text(st, 2, end.data(), static_cast<int>(end.size()), SQLITE_TRANSIENT);
            while ((rc = sqlite3_step(st)) == SQLITE_ROW)
                out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                                 static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
            sqlite3_finalize(st);
            // Rows are returned only after a complete read; an error partway drops those already
            // collected.
            if (rc == SQLITE_DONE) return out;
        }
        if (!isHardError(rc)) {
            std::cerr << "[db] " << db << " занят: " << sqlite3_errmsg(d->db) << std::endl;
            return {};
        }
        switchToMemory(db + ": " + sqlite3_errmsg(d->db));
    }
    std::vector<std::string> out;
    // Values come in insertion order here, while SQLite returns them in key order. A key shorter
    // than the prefix simply does not match.
    for (const auto& [k, v] : mem(db).rows)
        if (k.compare(0, prefix.size(), prefix) == 0) out.push_back(v);
    return out;
}

// ---- lock ----
std::unique_ptr<DataDirLock> DataDirLock::acquire(const std::string& dir, Refusal* why) {
    if (why) *why = Refusal::None;
    std::error_code ec;
    // The error is not checked: if the folder is unusable, the open below fails and reports
    // NotWritable.
    std::filesystem::create_directories(dir, ec);
    std::string path = dir + "/velmora.lock";
    // O_CLOEXEC keeps programs started later from inheriting the descriptor and, with it, the
    // lock.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        // Nothing could be saved in this folder either.
        if (why) *why = Refusal::NotWritable;
        return nullptr;
    }
    // Does not wait. The lock belongs to the open file, not to its presence on disk, so a file
    // left behind by an ended process does not block the next start.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        if (why) *why = Refusal::Busy;
        return nullptr;
    }
    auto l = std::unique_ptr<DataDirLock>(new DataDirLock());
    // From here the destructor releases the lock and closes the descriptor.
    l->fd_ = fd;
    return l;
}

bool DataDirLock::heldByOther(const std::string& dir) {
    std::string path = dir + "/velmora.lock";
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // A shared lock fails while an exclusive one is held, even by this process through another
    // descriptor. If the attempt succeeds, closing the descriptor gives the lock back.
    bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

DataDirLock::~DataDirLock() {
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }
}

}  // namespace vm
