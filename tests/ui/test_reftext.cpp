// Rule texts as the screens show them: escaped, links that carry only an index,
// links to Library entries that open the reference sheet, dice that roll.
#include "core/appstate.h"
#include "shell/navigation.h"
#include "shell/reftext.h"
#include "shell/rolls.h"
#include "tests/support/dice.h"

#include "booted_app.h"

#include <QRegularExpression>

using namespace vm;
using namespace vm::ui;

namespace {
// The href of the first link whose shown words are `words`; empty without one.
QString hrefOf(const QString& html, const QString& words) {
    static const QRegularExpression anchor(QStringLiteral("<a href=\"([^\"]*)\"[^>]*>([^<]*)</a>"));
    for (auto it = anchor.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(2) == words) return m.captured(1);
    }
    return {};
}
}  // namespace

TEST(ReferenceTextView, MarkupInTextsStaysText) {
    BootedApp booted;
    ReferenceText ref(&booted.app, nullptr);
    ref.setText(QStringLiteral("<img src=\"http://x/y.png\"> <a href=\"file:///etc\">Огненный шар</a> & 2к6"));
    ref.setRollLabel(QStringLiteral("Проба"));
    const QString html = ref.html();
    EXPECT_FALSE(html.contains(QStringLiteral("<img"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("href=\"file"))) << "no link keeps a target from the text";
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;img"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("&amp;")));
    // Every href is an index into the pieces.
    static const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
    int links = 0;
    for (auto it = href.globalMatch(html); it.hasNext(); ++links) {
        bool number = false;
        it.next().captured(1).toInt(&number);
        EXPECT_TRUE(number);
    }
    EXPECT_EQ(links, ref.links());
    EXPECT_EQ(links, 2) << "the spell's name and the dice: " << html.toStdString();
}

TEST(ReferenceTextView, LinksOpenTheSheetAndDiceRoll) {
    BootedApp booted;
    ReferenceText ref(&booted.app, nullptr);
    ref.setText(QStringLiteral("Наложите огненный шар, затем бросьте 1к8 − 1."));
    ref.setRollLabel(QStringLiteral("Божественная кара"));

    const QString spell = hrefOf(ref.html(), QStringLiteral("огненный шар"));
    ASSERT_FALSE(spell.isEmpty()) << ref.html().toStdString();
    EXPECT_EQ(ref.hint(spell), QStringLiteral("Заклинание"));
    ref.activate(spell);
    EXPECT_EQ(booted.app.nav()->refKind(), QStringLiteral("spell"));
    EXPECT_EQ(booted.app.nav()->refId(), QStringLiteral("fireball"));
    EXPECT_TRUE(booted.app.nav()->closeTopmost()) << "Escape closes the reference sheet";
    EXPECT_TRUE(booted.app.nav()->refId().isEmpty());

    const QString dice = hrefOf(ref.html(), QStringLiteral("1к8 − 1"));
    ASSERT_FALSE(dice.isEmpty()) << ref.html().toStdString();
    EXPECT_EQ(ref.hint(dice), QStringLiteral("Бросить 1к8−1"));
    booted.app.setRandomSource(scripted({face(6, 8)}));
    ref.activate(dice);
    const RollRecord& r = booted.app.rolls()->log().records().front();
    EXPECT_EQ(r.label, "Божественная кара");
    EXPECT_EQ(r.total, 5) << "the minus sign subtracts";

    // Without a roll label the same text has no dice links.
    ref.setRollLabel(QString());
    EXPECT_TRUE(hrefOf(ref.html(), QStringLiteral("1к8 − 1")).isEmpty());

    // The entry's own name is no link.
    ref.setExcludeId(QStringLiteral("fireball"));
    EXPECT_TRUE(hrefOf(ref.html(), QStringLiteral("огненный шар")).isEmpty());
}

TEST(ReferenceTextView, ADeletedTargetOpensNothing) {
    BootedApp booted;
    booted.state().saveTemplateAndReload(TemplateKind::Feat, Json{{"id", "hb-lucky"}, {"name", "Удачливый боец"}, {"text", ""}});
    ReferenceText ref(&booted.app, nullptr);
    ref.setText(QStringLiteral("Удачливый боец перебрасывает кость."));
    const QString link = hrefOf(ref.html(), QStringLiteral("Удачливый боец"));
    ASSERT_FALSE(link.isEmpty()) << ref.html().toStdString();
    // Deleted while the text is on screen: the link is gone at once, and an old
    // index (a press already on its way) opens nothing.
    const std::vector<RefPiece> before = ref.pieces();
    booted.state().deleteTemplateAndReload(TemplateKind::Feat, "hb-lucky");
    EXPECT_TRUE(hrefOf(ref.html(), QStringLiteral("Удачливый боец")).isEmpty());
    ref.activate(link);
    EXPECT_TRUE(booted.app.nav()->refId().isEmpty());
    EXPECT_FALSE(before.empty());
}
