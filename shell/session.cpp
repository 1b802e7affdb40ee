/*
 * Keeps the interface in step with the hero selected in AppState and runs the actions on that
 * hero. The id is read from the state on each call and the summary from the hero list, so neither
 * is cached here; heroChanged tells QML to read both again. Actions adjust the navigation around a
 * change of selection or an output, and Notices carries the outcome of an export or a PDF. Until
 * attach supplies a state no hero is open, and an action can do no more than close parts of the
 * navigation.
 */
#include "shell/session.h"

#include "shell/guard.h"
#include "shell/qstr.h"

#include "core/appstate.h"
#include "core/storage.h"
#include "shell/filechooser.h"
#include "shell/herolist.h"
#include "shell/navigation.h"
#include "shell/notices.h"

#include "engine/printsheet.h"
#include "engine/sheet.h"
#include "print/printpainter.h"

#include <QApplication>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>

namespace vm::ui {

Session::Session(HeroListModel& heroes, Navigation& nav, Notices& notices, QObject* parent)
    : QObject(parent), heroes_(heroes), nav_(nav), notices_(notices) {
    // The summary comes from the hero list, so the open hero costs no second sheet.
    connect(&heroes_, &HeroListModel::heroChanged, this, [this](const QString& id) {
        // The list reports one row at a time; rows other than the open hero's are dropped because
        // hero() reads only that one.
        if (id == heroId()) Q_EMIT heroChanged();
    });
    // A reset names no row, so the open hero's summary may have changed and the signal goes out
    // unconditionally.
    connect(&heroes_, &QAbstractItemModel::modelReset, this, &Session::heroChanged);
}

void Session::attach(AppState* state) {
    state_ = state;
    if (state_)
        state_->subscribe([this](const StateChange& c) {
            // The flags form a mask, so a change that touches the active hero along with something
            // else still passes.
            if (c.flags & kChangedActive) Q_EMIT heroChanged();
        });
}

// An empty string stands for both no state and no active hero; isOpen() relies on it.
QString Session::heroId() const { return state_ && state_->activeId() ? qstr(*state_->activeId()) : QString(); }

QVariantMap Session::hero() const {
    const HeroSummary* s = heroes_.summary(heroId());
    return s ? s->toMap() : QVariantMap();
}

void Session::openHero(const QString& id) {
    guarded("Session::openHero", [&] {
        // The id is checked before the navigation is touched, so an unknown hero leaves the screen
        // as it was. The reset precedes select, so whatever reacts to the new selection finds it
        // done.
        if (!state_ || !state_->find(id.toStdString())) return;
        nav_.reset();
        state_->select(id.toStdString());
    });
}

void Session::selectHero(const QString& id) {
    guarded("Session::selectHero", [&] {
        if (!state_ || !state_->find(id.toStdString())) return;
        nav_.close(Navigation::Switcher);
        state_->select(id.toStdString());
    });
}

void Session::backToHub() {
    guarded("Session::backToHub", [&] {
        if (!state_) return;
        nav_.closeAll();
        state_->select(std::nullopt);
    });
}

QString Session::importHeroFile(const QString& path) {
    if (!state_) return {};
    try {
        // If reading or storing throws, openHero is never reached and the current selection stays.
        const std::string id = state_->importCharacter(readCharacterFromFile(path.toStdString()));
        openHero(qstr(id));
        return {};
    } catch (const std::exception& e) {
        logExchangeDetail(e);
        const QString msg = QString::fromUtf8(e.what());
        return msg.isEmpty() ? QStringLiteral("Не удалось импортировать файл") : msg;
    }
}

void Session::exportHero() {
    guarded("Session::exportHero", [&] {
        nav_.close(Navigation::Menu);
        if (!state_ || !state_->active()) return;
        // A copy taken before the dialog, so the suggested file name and the written data describe
        // the same state of the hero.
        const Character c = *state_->active();
        const QString path = chooseFile({true, QStringLiteral("Экспорт героя"), QStringLiteral("Файлы JSON (*.json)"),
                                         qstr(characterFileName(c))});
        if (path.isEmpty()) return;  // a cancelled dialog reports nothing
        try {
            writeTextFile(path.toStdString(), dumpFile(wrapCharacterFile(c)));
            notices_.setFrame(QStringLiteral("Герой выгружен: %1").arg(QFileInfo(path).fileName()), false);
        } catch (const std::exception& e) {
            notices_.setFrame(QString::fromUtf8(e.what()), true);
        }
    });
}

// The printed sheet of the active hero; none (and why, on the frame) without one.
std::optional<PrintSheet> Session::activeSheet() {
    nav_.closeAll();
    const Character* c = state_ ? state_->active() : nullptr;
    const LibraryPtr lib = state_ ? state_->templateDB() : nullptr;
    if (!c || !lib) return std::nullopt;
    try {
        return buildPrintSheet(*c, computeSheet(*c, *lib), *lib);
    } catch (const std::exception& e) {
        // The failure is reported here, so printHero and savePdf just return when they get no
        // sheet.
        notices_.setFrame(QStringLiteral("Лист не собран: %1").arg(QString::fromUtf8(e.what())), true);
        return std::nullopt;
    }
}

void Session::printHero() {
    guarded("Session::printHero", [&] {
        const auto sheet = activeSheet();
        if (!sheet) return;
        // The print dialog is a widget: only the program's own application has one.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(qstr(sheet->title));
        QPrintDialog dialog(&printer);
        dialog.setWindowTitle(QStringLiteral("Печать листа"));
        if (dialog.exec() != QDialog::Accepted) return;  // cancelled: nothing to report
        if (!print::paintSheet(printer, *sheet)) notices_.setFrame(QStringLiteral("Не удалось напечатать лист."), true);
    });
}

void Session::savePdf() {
    guarded("Session::savePdf", [&] {
        const auto sheet = activeSheet();
        // A sheet exists only if activeSheet() found an active hero, which is what lets the name
        // below be read without another check.
        if (!sheet) return;
        // The hero's name as the player wrote it: "Корвус Вейл.pdf".
        const QString name = qstr(safeFileName(state_->active()->name, "Лист героя")) + QStringLiteral(".pdf");
        const QString path = chooseFile({true, QStringLiteral("Сохранить PDF"), QStringLiteral("PDF (*.pdf)"), name});
        if (path.isEmpty()) return;
        // An empty string means the file was written; anything else is the message to show.
        const QString failure = print::writePdf(*sheet, path);
        if (failure.isEmpty()) notices_.setFrame(QStringLiteral("PDF сохранён: %1").arg(QFileInfo(path).fileName()), false);
        else notices_.setFrame(failure, true);
    });
}

void Session::duplicateHero() {
    guarded("Session::duplicateHero", [&] {
        nav_.close(Navigation::Menu);
        if (!state_ || !state_->activeId()) return;
        // Without a copy the original stays open.
        if (auto copy = state_->duplicate(*state_->activeId())) openHero(qstr(*copy));
    });
}

void Session::removeHero() {
    guarded("Session::removeHero", [&] {
        if (!state_ || !state_->activeId()) return;
        nav_.closeAll();
        state_->remove(*state_->activeId());
    });
}

}  // namespace vm::ui
