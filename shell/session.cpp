#include "shell/session.h"
#include "shell/qstr.h"

#include "core/appstate.h"
#include "shell/filechooser.h"
#include "shell/herolist.h"
#include "shell/navigation.h"
#include "shell/notices.h"

#include <QFileInfo>

namespace vm::ui {

Session::Session(HeroListModel& heroes, Navigation& nav, Notices& notices, QObject* parent)
    : QObject(parent), heroes_(heroes), nav_(nav), notices_(notices) {
    // The summary comes from the hero list, so the open hero costs no second sheet.
    connect(&heroes_, &HeroListModel::heroChanged, this, [this](const QString& id) {
        if (id == heroId()) Q_EMIT heroChanged();
    });
    connect(&heroes_, &QAbstractItemModel::modelReset, this, &Session::heroChanged);
}

void Session::attach(AppState* state) {
    state_ = state;
    if (state_)
        state_->subscribe([this](const StateChange& c) {
            if (c.flags & kChangedActive) Q_EMIT heroChanged();
        });
}

QString Session::heroId() const { return state_ && state_->activeId() ? qstr(*state_->activeId()) : QString(); }

QVariantMap Session::hero() const {
    const HeroSummary* s = heroes_.summary(heroId());
    return s ? s->toMap() : QVariantMap();
}

void Session::openHero(const QString& id) {
    if (!state_ || !state_->find(id.toStdString())) return;
    nav_.reset();
    state_->select(id.toStdString());
}

void Session::selectHero(const QString& id) {
    if (!state_ || !state_->find(id.toStdString())) return;
    nav_.close(Navigation::Switcher);
    state_->select(id.toStdString());
}

void Session::backToHub() {
    if (!state_) return;
    nav_.closeAll();
    state_->select(std::nullopt);
}

QString Session::importHeroFile(const QString& path) {
    if (!state_) return {};
    try {
        const std::string id = state_->importCharacter(readCharacterFromFile(path.toStdString()));
        openHero(qstr(id));
        return {};
    } catch (const std::exception& e) {
        const QString msg = QString::fromUtf8(e.what());
        return msg.isEmpty() ? QStringLiteral("Не удалось импортировать файл") : msg;
    }
}

void Session::exportHero() {
    nav_.close(Navigation::Menu);
    if (!state_ || !state_->active()) return;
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
}

void Session::duplicateHero() {
    nav_.close(Navigation::Menu);
    if (!state_ || !state_->activeId()) return;
    if (auto copy = state_->duplicate(*state_->activeId())) openHero(qstr(*copy));
}

void Session::removeHero() {
    if (!state_ || !state_->activeId()) return;
    nav_.closeAll();
    state_->remove(*state_->activeId());
}

}  // namespace vm::ui
