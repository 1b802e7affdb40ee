/*
 * Turns a rule text into rich text with links and carries out presses on them. A setter that
 * changes its value emits inputChanged, which runs rebuild; a library change in the app runs it
 * too. rebuild splits the text into pieces and writes the markup, using a piece's index as the
 * link's target. activate and hint turn that index back into a piece, so the markup and pieces_
 * have to come from the same rebuild.
 */
#include "shell/reftext.h"

#include "shell/guard.h"
#include "shell/qstr.h"

#include "core/appstate.h"
#include "engine/entry_detail.h"
#include "shell/app.h"
#include "shell/navigation.h"
#include "shell/rolls.h"

namespace vm::ui {

namespace {

// Escaping comes before the line breaks: the other way round, the inserted br tags would be
// escaped too and show up as text.
QString escaped(const std::string& s) {
    return qstr(s).toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}
}  // namespace

ReferenceText::ReferenceText(QObject* parent) : ReferenceText(App::instance(), parent) {}

ReferenceText::ReferenceText(App* app, QObject* parent) : QObject(parent), app_(app) {
    connect(this, &ReferenceText::inputChanged, this, &ReferenceText::rebuild);
    // Without an app the object still builds its markup, but has no link index and ignores
    // presses.
    if (app_)
        connect(app_, &App::stateChanged, this, [this](unsigned flags, const QString&) {
            if (flags & kChangedLibrary) rebuild();
        });
}

void ReferenceText::setText(const QString& t) {
    guarded("ReferenceText::setText", [&] {
        if (t == text_) return;
        text_ = t;
        Q_EMIT inputChanged();
    });
}
void ReferenceText::setExcludeId(const QString& id) {
    guarded("ReferenceText::setExcludeId", [&] {
        if (id == excludeId_) return;
        excludeId_ = id;
        Q_EMIT inputChanged();
    });
}
void ReferenceText::setRollLabel(const QString& label) {
    guarded("ReferenceText::setRollLabel", [&] {
        if (label == rollLabel_) return;
        rollLabel_ = label;
        Q_EMIT inputChanged();
    });
}
// The colours count as input because they are written into the markup itself, so a theme change
// needs a rebuild.
void ReferenceText::setLinkColor(const QString& c) {
    guarded("ReferenceText::setLinkColor", [&] {
        if (c == linkColor_) return;
        linkColor_ = c;
        Q_EMIT inputChanged();
    });
}
void ReferenceText::setDiceColor(const QString& c) {
    guarded("ReferenceText::setDiceColor", [&] {
        if (c == diceColor_) return;
        diceColor_ = c;
        Q_EMIT inputChanged();
    });
}

void ReferenceText::rebuild() {
    guarded("ReferenceText::rebuild", [&] {
        const std::shared_ptr<const LinkIndex> index = app_ ? app_->linkIndex() : nullptr;
        pieces_ = referencePieces(text_.toStdString(), index.get(), excludeId_.toStdString(), !rollLabel_.isEmpty());
        QString out;
        links_ = 0;
        // Text pieces take up indices too: for text, name, text, dice the link targets are 1 and
        // 3, while links_ ends at 2.
        for (std::size_t i = 0; i < pieces_.size(); ++i) {
            const RefPiece& p = pieces_[i];
            if (p.kind == RefPiece::Kind::Text) {
                out += escaped(p.str);
                continue;
            }
            ++links_;
            const bool dice = p.kind == RefPiece::Kind::Dice;
            out += QStringLiteral("<a href=\"%1\" style=\"color:%2;%3\">%4</a>")
                       .arg(i)
                       .arg(dice ? diceColor_ : linkColor_)
                       .arg(dice ? QStringLiteral("font-family:'JetBrains Mono';font-weight:600;text-decoration:none")
                                 : QStringLiteral("text-decoration:none"))
                       .arg(escaped(p.str));
        }
        // pieces_ has been replaced by now even when the markup comes out the same, so links lead
        // to the new targets without a signal.
        if (out != html_) {
            html_ = out;
            Q_EMIT htmlChanged();
        }
    });
}

// Null for a link that is not a number or lies outside the current pieces. A text piece can be
// returned, so callers check the kind; the pointer lasts until the next rebuild.
const RefPiece* ReferenceText::piece(const QString& link) const {
    bool ok = false;
    const int i = link.toInt(&ok);
    if (!ok || i < 0 || static_cast<std::size_t>(i) >= pieces_.size()) return nullptr;
    return &pieces_[static_cast<std::size_t>(i)];
}

void ReferenceText::activate(const QString& link) {
    guarded("ReferenceText::activate", [&] {
        const RefPiece* p = piece(link);
        if (!p || !app_) return;
        if (p->kind == RefPiece::Kind::Dice) {
            app_->rolls()->damage(rollLabel_.toStdString(), p->formula, false);
        } else if (p->kind == RefPiece::Kind::Ref) {
            const LibraryPtr lib = app_->library();
            // An entry missing from the library at the time of the press opens nothing.
            if (lib && lib->get(p->refKind, p->id)) app_->requests().openRef({p->refKind, p->id});
        }
    });
}

QString ReferenceText::hint(const QString& link) const {
    return guarded("ReferenceText::hint", [&]() -> QString {
        const RefPiece* p = piece(link);
        if (!p) return {};
        if (p->kind == RefPiece::Kind::Dice) return QStringLiteral("Бросить ") + qstr(p->expression);
        if (p->kind == RefPiece::Kind::Ref) return qstr(kindSingular(p->refKind));
        return {};
    });
}

}  // namespace vm::ui
