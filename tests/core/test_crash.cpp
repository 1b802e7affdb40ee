// A process killed in the middle of a stream of writes leaves every hero it
// finished writing intact and the stores readable.
#include "core/kvstore.h"
#include "core/samples.h"
#include "core/storage.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

using namespace vm;

TEST(CrashSafety, KilledWriterLeavesFinishedHeroesIntact) {
    TempDir dir;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        // The stores are opened after the fork, in the child alone, because an SQLite connection
        // must not be carried across a fork.
        KvStores kv(dir.str());
        Storage storage(kv);
        Character base = characterFromJson(sampleHeroes()[1]);
        for (int i = 0;; ++i) {
            Character c = base;
            // Starting from 100000 keeps the number six digits wide, so id order matches number
            // order and heroes[i] below is hero i.
            c.id = "hero-" + std::to_string(100000 + i);
            c.name = "Герой " + std::to_string(i);
            c.state.hp = i;
            storage.saveCharacter(c);
            // Every fifth step rewrites an earlier hero, as play does.
            if (i % 5 == 4) {
                c.id = "hero-" + std::to_string(100000 + i - 4);
                c.name = "Герой " + std::to_string(i - 4);
                c.state.hp = i - 4;
                storage.saveCharacter(c);
            }
            int n = i;
            // The index is sent only after saveCharacter has returned, so a number the parent
            // reads stands for a finished write.
            if (write(fds[1], &n, sizeof n) != sizeof n) _exit(2);
        }
    }
    // With the parent's copy closed, read returns 0 if the child dies early; otherwise it would
    // wait forever.
    close(fds[1]);
    int last = -1, n = 0;
    while (last < 300 && read(fds[0], &n, sizeof n) == sizeof n) last = n;
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(fds[0]);
    // Shows that the child died by the signal and did not leave through _exit.
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GE(last, 300);

    KvStores kv(dir.str());
    ASSERT_FALSE(kv.memoryMode()) << kv.memoryWarning();
    Storage storage(kv);
    auto heroes = storage.loadCharacters();
    // The child may have saved more heroes than the parent read about, so this is a lower bound.
    ASSERT_GE(static_cast<int>(heroes.size()), last + 1);
    for (int i = 0; i <= last; ++i) {
        const Character& h = heroes[static_cast<std::size_t>(i)];
        EXPECT_EQ(h.id, "hero-" + std::to_string(100000 + i));
        EXPECT_EQ(h.name, "Герой " + std::to_string(i));
        EXPECT_EQ(h.state.hp, i);
        EXPECT_EQ(h.inventory.size(), 5u);
    }
    // The stores still take writes.
    storage.setMeta("after", true);
    EXPECT_EQ(storage.getMeta("after"), std::optional<Json>(true));
}
