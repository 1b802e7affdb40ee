// The parse, split and links commands end to end.
#include "core/json.h"
#include "support/cli.h"

#include <gtest/gtest.h>

using vm::Json;

TEST(ImportCli, ParseSplitAndLinks) {
    TestCli cli;
    // The CR LF endings must not leak into the fields.
    std::string spell = cli.write("spell.txt",
                                  "Волшебная стрела [Magic Missile] PHB\r\n1 круг, воплощение\r\n"
                                  "Классы: волшебник\r\nКаждый дротик наносит 1к4 + 1 урона силовым полем.\r\n");
    RunResult parsed = cli.run("parse spell " + spell);
    ASSERT_EQ(parsed.status, 0) << parsed.err;
    Json d = Json::parse(parsed.out);
    EXPECT_EQ(d["name"], "Волшебная стрела");
    EXPECT_EQ(d["book"], "PHB");
    // The Cyrillic к becomes d and the blanks around the plus are dropped.
    EXPECT_EQ(d["damageFormula"], "1d4+1");

    // A dash in place of the file name reads standard input. The doubled backslash leaves the
    // newline escape for printf to expand.
    RunResult fromStdin = runCommand("printf 'Оглушённый\\nСущество недееспособно.' | " + cli.command("parse condition -"),
                                     cli.dir.str() + "/stderr.txt");
    ASSERT_EQ(fromStdin.status, 0) << fromStdin.err;
    EXPECT_EQ(Json::parse(fromStdin.out), Json({{"source", "импорт"}, {"name", "Оглушённый"}, {"text", "Существо недееспособно."}}));

    std::string page = cli.write("page.txt", "Вступление\nЩит [Shield] PHB\nтекст\n---\nВторое\n");
    RunResult split = cli.run("split " + page);
    ASSERT_EQ(split.status, 0) << split.err;
    // The first block has a title, so the line before it is dropped. The second has none and is
    // kept whole.
    EXPECT_EQ(Json::parse(split.out), Json({"Щит [Shield] PHB\nтекст", "Второе"}));

    std::string text = cli.write("text.txt", "Цель становится ослеплённой.");
    RunResult links = cli.run("links " + text);
    ASSERT_EQ(links.status, 0) << links.err;
    Json segs = Json::parse(links.out);
    // The link splits the sentence in three: the text before it, the link itself and the full
    // stop. The link keeps the inflected word and points to the condition by id.
    ASSERT_EQ(segs.size(), 3u);
    EXPECT_EQ(segs[1], Json({{"t", "ref"}, {"str", "ослеплённой"}, {"kind", "condition"}, {"id", "blinded"}}));

    // Status 1 means the command ran and failed, with the reason on standard error; status 2 means
    // an argument is missing.
    RunResult unknown = cli.run("parse spells " + spell);
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.err.find("Неизвестный вид записи"), std::string::npos);
    EXPECT_EQ(cli.run("parse spell").status, 2);
    EXPECT_EQ(cli.run("split").status, 2);
    RunResult missing = cli.run("split " + cli.dir.str() + "/нет-такого.txt");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("Не удалось прочитать файл"), std::string::npos);
}
