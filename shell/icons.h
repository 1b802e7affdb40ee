#pragma once
// `ra-` icon names to glyphs of the RPG Awesome font. Names the font lacks map to
// the nearest glyph it has through one alias table; an unknown name gives no glyph.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vm::ui {

// The code point of a name (after aliases), 0 when unknown.
char32_t iconCodePoint(const QString& name);
// Names the font lacks, with the glyph name drawn instead.
struct IconAlias {
    const char* name;
    const char* target;
};
const IconAlias* iconAliasesBegin();
const IconAlias* iconAliasesEnd();
bool iconInFont(const QString& name);

class Icons : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    // The glyph as a one-character text, "" for an unknown name.
    Q_INVOKABLE QString glyph(const QString& name) const;
};

}  // namespace vm::ui
