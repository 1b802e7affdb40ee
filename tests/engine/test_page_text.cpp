// Outside text made plain: the clean-up of recognised screenshots (soft hyphens,
// blank lines, misread dice) and saved web pages turned into the text the readers
// take (content roots, page furniture dropped, table rows as tab-separated lines).
#include "engine/import/page_text.h"

#include <gtest/gtest.h>

using namespace vm;

TEST(CleanOcrText, TidiesRecognisedText) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"за\u00ADклинание", "заклинание"},
        {"Первый абзац.  \t\n\n\n\nВторой абзац.", "Первый абзац.\n\nВторой абзац."},
        {"\n\n  Строка  \n", "Строка"},
        // Dice misread on a Russian page.
        {"получает 8кб урона огнём", "получает 8к6 урона огнём"},
        {"1к1О колющего; 2к1O; к2О", "1к10 колющего; 2к10; к20"},
        {"урон Зк8 и 4k6", "урон Зк8 и 4к6"},  // a count is left alone; a Latin k in dice is ours
        {"1кI2 и 1кl0", "1к12 и 1к10"},
        // Not dice: left as they are.
        {"бросьте кб", "бросьте к6"},
        {"вес 5 кг, к ко", "вес 5 кг, к ко"},
        {"2к7 и 3к0", "2к7 и 3к0"},
        {"текст k6", "текст k6"},
    };
    for (const auto& c : cases) EXPECT_EQ(cleanOcrText(c.in), c.out) << c.in;
}

TEST(LooksLikeHtml, TellsPagesFromText) {
    struct Case {
        std::string text;
        bool html;
    };
    const Case cases[] = {
        {"  <!DOCTYPE html><html><body>x</body></html>", true},
        {"\n<HTML lang=\"ru\">", true},
        {"<html>", true},
        {"<htmlx>", false},
        {"Заклинание\n<div class=\"a\">Огненный шар</div>", true},
        {"<p>абзац без закрытия", false},
        {"<table>\n<tr><td>1</td></tr>", true},
        {"Урон 2к6 <если> попадёт </", false},
        {std::string(5000, 'x') + "<div>a</div>", false},
    };
    for (const auto& c : cases) EXPECT_EQ(looksLikeHtml(c.text), c.html) << c.text.substr(0, 60);
}

TEST(HtmlToText, TakesTheContentAndDropsThePageFurniture) {
    const char* page = R"(<!doctype html>
<html><head><title>Сайт</title><style>p{color:red}</style><script>alert(1)</script>
<link rel="stylesheet" href="http://example.invalid/a.css"></head>
<body>
<header><h1>Мой сайт</h1></header>
<nav><a href="/">Главная</a></nav>
<div class="side-menu">Меню сбоку</div>
<main>
  <h2>Огненный шар [Fireball]</h2>
  <p>3 круг,   воплощение<br>Время накладывания: 1&nbsp;действие</p>
  <div class="post-comments">Отличное заклинание!</div>
  <div class="commentary">Пояснение остаётся</div>
  <table><tr><th>Уровень</th><th>Умения</th></tr><tr><td>1</td><td>Ярость</td></tr></table>
  <img src="http://example.invalid/a.png">
</main>
<footer>© Сайт</footer>
</body></html>)";
    EXPECT_EQ(htmlToText(page),
              "Огненный шар [Fireball]\n\n3 круг, воплощение\nВремя накладывания: 1 действие\n\n"
              "Пояснение остаётся\n\nУровень\tУмения\t\n\n1\tЯрость");
}

TEST(HtmlToText, ChoosesArticlesThenRoleMainThenTheBody) {
    EXPECT_EQ(htmlToText("<body><p>вне</p><article><p>один</p></article><article>два</article></body>"), "один\n\nдва");
    EXPECT_EQ(htmlToText("<body><p>вне</p><div role=\"main\"><p>суть</p></div></body>"), "суть");
    EXPECT_EQ(htmlToText("<div class=\"banner\">реклама</div><p>Текст</p><div id=\"login_form\">вход</div>"), "Текст");
    // Broken markup still gives its text.
    EXPECT_EQ(htmlToText("<p>Огонь <b>и <i>лёд</p> </table>"), "Огонь и лёд");
    EXPECT_EQ(htmlToText(""), "");
}

TEST(HtmlToText, DeepNestingAndLongPagesAreWalkedWithoutRecursion) {
    std::string deep;
    for (int i = 0; i < 20000; ++i) deep += "<span>";
    deep += "дно";
    EXPECT_EQ(htmlToText("<body>" + deep + "</body>"), "дно");
}
