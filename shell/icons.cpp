/*
 * Resolves icon names to code points of the icon font. A name is looked up in the glyph table
 * first; if it is absent, the alias table supplies another name, which is looked up in the glyph
 * table in turn. iconInFont() asks the glyph table alone, so it is false for a name that works
 * only through an alias.
 */
#include "shell/icons.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace vm::ui {

namespace {
struct Glyph {
    const char* name;
    char32_t code;
};
// Generated from the font's style sheet by tools/ra-icons/gen_ra_glyphs.py.
const Glyph kGlyphs[] = {
#include "shell/ra_glyphs.inc"
};

// An entry counts only when its first name is not in the glyph table. Aliases are not chained: a
// target must itself be a glyph name.
const IconAlias kAliases[] = {
    {"ra-attack", "ra-sword"},
    {"ra-attack-2", "ra-broadsword"},
    {"ra-attack-3", "ra-axe-swing"},
    {"ra-bat", "ra-batwings"},
    {"ra-bear-head", "ra-lion"},
    {"ra-binoculars", "ra-telescope"},
    {"ra-check", "ra-on-target"},
    {"ra-corpse", "ra-tombstone"},
    {"ra-eagle-emblem", "ra-raven"},
    {"ra-feather", "ra-feather-wing"},
    {"ra-fireball", "ra-burning-meteor"},
    {"ra-goblin", "ra-arcane-mask"},
    {"ra-imp", "ra-dragon-wing"},
    {"ra-lizardman", "ra-gecko"},
    {"ra-magnifying-glass", "ra-aware"},
    {"ra-moon", "ra-moon-sun"},
    {"ra-of-courage", "ra-crowned-heart"},
    {"ra-of-devotion", "ra-ankh"},
    {"ra-of-protection", "ra-eye-shield"},
    {"ra-orc-head", "ra-horns"},
    {"ra-padlock", "ra-key"},
    {"ra-paw", "ra-pawprint"},
    {"ra-plus-circle", "ra-health-increase"},
    {"ra-return-arrow", "ra-reverse"},
    {"ra-shambling-zombie", "ra-player-despair"},
    {"ra-star", "ra-sunbeams"},
    {"ra-heart", "ra-hearts"},
    {"ra-plus", "ra-health-increase"},
    {"ra-minus", "ra-health-decrease"},
    {"ra-dice", "ra-perspective-dice-random"},
    {"ra-trash", "ra-cancel"},
};

const Glyph* findGlyph(const QByteArray& name) {
    // The binary search relies on kGlyphs being sorted by name in strcmp order; an entry out of
    // place could be missed.
    auto it = std::lower_bound(std::begin(kGlyphs), std::end(kGlyphs), name,
                               [](const Glyph& g, const QByteArray& n) { return std::strcmp(g.name, n.constData()) < 0; });
    // lower_bound() stops at the first name that is not smaller, which may be a different one,
    // hence the comparison.
    if (it != std::end(kGlyphs) && name == it->name) return it;
    return nullptr;
}
}  // namespace

// Begin and end form a half-open range over a static array, so the pointers stay valid while the
// program runs.
const IconAlias* iconAliasesBegin() { return std::begin(kAliases); }
const IconAlias* iconAliasesEnd() { return std::end(kAliases); }

bool iconInFont(const QString& name) { return findGlyph(name.toLatin1()) != nullptr; }

char32_t iconCodePoint(const QString& name) {
    QByteArray n = name.toLatin1();
    if (const Glyph* g = findGlyph(n)) return g->code;
    for (const auto& a : kAliases)
        if (n == a.name)
            if (const Glyph* g = findGlyph(QByteArray(a.target))) return g->code;
    // 0 stands for an unknown name, which glyph() turns into an empty string.
    return 0;
}

QString Icons::glyph(const QString& name) const {
    char32_t cp = iconCodePoint(name);
    if (!cp) return {};
    // QString holds UTF-16, so a code point above 0xFFFF becomes two units; the conversion takes
    // care of that.
    return QString::fromUcs4(&cp, 1);
}

}  // namespace vm::ui
