/*
 * Runs the command-line program as a child process and checks its exit status and output. cli
 * quotes the arguments, passes the line to a shell through popen and collects the result in a
 * CliRun. The cases share one scheme of exit codes: 0 for an answer, 1 for a request that is well
 * formed but fails, 2 for wrong usage. The roll test also parses the printed JSON and adds up the
 * dice itself.
 */
#include "core/json.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

// A status of -1 means that the shell could not be started or did not exit normally.
struct CliRun {
    int status = -1;
    std::string out;  // stdout and stderr together
};

// Inside single quotes the shell leaves spaces, * and brackets alone. A quote in the text closes
// the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Passing false drops stderr, which keeps diagnostics out of text that is parsed as JSON or
// checked as stdout alone.
CliRun cli(const std::vector<std::string>& args, bool withStderr = true) {
    std::string cmd = VELMORA_CLI_PATH;
    for (const auto& a : args) cmd += " " + quote(a);
    cmd += withStderr ? " 2>&1" : " 2>/dev/null";
    CliRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    // The pipe has been read to its end by now, so the child cannot be stuck writing to it while
    // pclose waits.
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

}  // namespace

// The status 2 rows are a missing text, an argument without =, a value that is not a number and a
// name starting with a digit.
TEST(FormulaCli, FormulaPrintsAJsonStringOrTheRussianError) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
    } cases[] = {
        {{"formula", "2к6+3"}, 0, "\"2d6+3\"\n"},
        {{"formula", "2 * 1d8 + level", "level=5"}, 0, "\"2d8+5\"\n"},
        {{"formula", "wis + level / 2", "wis=-1", "level=5"}, 0, "\"1.5\"\n"},
        {{"formula", "max(1, cha)", "cha=-2.5"}, 0, "\"1\"\n"},
        {{"formula", "dex"}, 1, "Неизвестная переменная «dex» в формуле: dex\n"},
        {{"formula", "1d6 / 2"}, 1, "Деление костей не поддерживается\n"},
        {{"formula"}, 2, "Использование: velmora-cli formula TEXT [NAME=NUMBER ...]\n"},
        {{"formula", "dex", "dex"}, 2, "Использование: velmora-cli formula TEXT [NAME=NUMBER ...]\n"},
        {{"formula", "dex", "dex=два"}, 2, "Использование: velmora-cli formula TEXT [NAME=NUMBER ...]\n"},
        {{"formula", "dex", "1x=2"}, 2, "Использование: velmora-cli formula TEXT [NAME=NUMBER ...]\n"},
    };
    for (const auto& c : cases) {
        CliRun r = cli(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[c.args.size() > 1 ? 1 : 0];
        EXPECT_EQ(r.out, c.out);
    }
}

// roll accepts subtracted dice, which parseFormula refuses, and keeps the sign in the term. The
// seed option may stand before or after the formula.
TEST(FormulaCli, SeededRollIsRepeatableAndAddsUp) {
    CliRun a = cli({"roll", "3к6 - 2d4 + 2", "--seed", "12345"}, false);
    CliRun b = cli({"roll", "--seed", "12345", "3к6 - 2d4 + 2"}, false);
    ASSERT_EQ(a.status, 0);
    EXPECT_EQ(a.out, b.out);
    vm::Json j = vm::Json::parse(a.out);
    EXPECT_EQ(j["formula"], "3к6 - 2d4 + 2");
    EXPECT_EQ(j["flat"], 2);
    ASSERT_EQ(j["breakdown"].size(), 2u);
    EXPECT_EQ(j["breakdown"][0]["term"], "3d6");
    EXPECT_EQ(j["breakdown"][1]["term"], "-2d4");
    long long total = j["flat"].get<long long>();
    for (const auto& term : j["breakdown"]) {
        long long sum = 0;
        for (const auto& r : term["rolls"]) sum += r.get<int>();
        long long sub = term["subtotal"].get<long long>();
        // Rolls are positive while the subtotal carries the term's sign: rolls 3 and 1 of -2d4
        // give -4.
        EXPECT_EQ(std::llabs(sub), sum);
        total += sub;
    }
    EXPECT_EQ(j["total"].get<long long>(), total);
    EXPECT_EQ(j["breakdown"][0]["rolls"].size(), 3u);

    // With 100 dice two seeds practically cannot agree by chance, while a single d20 would match
    // once in 20.
    CliRun c = cli({"roll", "100d20", "--seed", "1"}, false), d = cli({"roll", "100d20", "--seed", "2"}, false);
    EXPECT_NE(c.out, d.out);

    EXPECT_EQ(cli({"roll", "1d6", "--seed", "x"}).status, 2);
    EXPECT_EQ(cli({"roll", "1d6", "--seed"}).status, 2);
    EXPECT_EQ(cli({"roll"}).status, 2);

    // Both counts fit the limit of 999 for one term, but together they exceed the limit of one
    // roll.
    CliRun tooMany = cli({"roll", "999d10000 + 999d10000"});
    EXPECT_EQ(tooMany.status, 1);
    EXPECT_EQ(tooMany.out, "Слишком много костей в одном броске: 1998 (можно не больше 1000)\n");
}

// Asked for usage or the version, the program answers on stdout and exits 0; a
// missing or unknown command is still an error (2) on stderr.
TEST(FormulaCli, HelpAndVersionAreAnswersNotErrors) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* outStarts;  // stdout only
    };
    const std::vector<Case> cases = {
        {{"--help"}, 0, "Использование: velmora-cli"},
        {{"-h"}, 0, "Использование: velmora-cli"},
        {{"--version"}, 0, "velmora-cli 0."},
        {{}, 2, ""},
        {{"no-such-command"}, 2, ""},
    };
    for (const Case& c : cases) {
        const CliRun r = cli(c.args, false);
        const std::string at = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(r.status, c.status) << at;
        // rfind with position 0 tests for a prefix. An empty prefix matches anything, so the error
        // rows need the check for empty output below.
        EXPECT_EQ(r.out.rfind(c.outStarts, 0), 0u) << at << ": " << r.out;
        if (c.status != 0) {
            EXPECT_TRUE(r.out.empty()) << at << ": errors go to stderr";
        }
    }
}
