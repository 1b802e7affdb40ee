/*
 * Turns pasted or loaded text into a checklist of records and stores the checked ones in the
 * Library. Text arrives through setText or loadFiles, parse cuts it into result_, toggle changes
 * the choice, and save turns the cards into records. The cards in result_ are the source of truth,
 * while the row model is a copy that refill rebuilds after each change to them. Cards are read,
 * shown and saved under the current kind, so changing the kind drops them.
 */
#include "bulkimportviewmodel.h"

#include "shell/guard.h"

#include "core/appstate.h"
#include "core/storage.h"
#include "shell/app.h"
#include "shell/filechooser.h"
#include "shell/qstr.h"

#include <QDebug>

namespace vm::ui {

namespace {
QString k(const char* s) { return QString::fromUtf8(s); }
}  // namespace

BulkImportViewModel::BulkImportViewModel(QObject* parent) : BulkImportViewModel(App::instance(), parent) {}

BulkImportViewModel::BulkImportViewModel(App* app, QObject* parent)
    : QObject(parent),
      app_(app),
      cards_(new RowsModel({k("index"), k("name"), k("summary"), k("ok"), k("same"), k("dup"), k("picked")}, this)) {
    // The app may be null. A Library change can alter hasLibrary, so the screen is told to read
    // its properties again; other state changes are ignored here.
    if (app_)
        connect(app_, &App::stateChanged, this, [this](unsigned flags, const QString&) {
            if (flags & kChangedLibrary) Q_EMIT changed();
        });
}

QStringList BulkImportViewModel::kinds() const {
    QStringList out;
    for (const auto& kind : bulkKinds()) out << k(kind.label);
    return out;
}

// The lookup has no bounds check of its own: it relies on kindIndex_ starting at 0 and on
// setKindIndex refusing values outside the list.
TemplateKind BulkImportViewModel::kind() const { return bulkKinds()[static_cast<std::size_t>(kindIndex_)].kind; }

bool BulkImportViewModel::hasLibrary() const { return app_ && app_->library(); }

void BulkImportViewModel::setKindIndex(int index) {
    guarded("BulkImportViewModel::setKindIndex", [&] {
        if (index < 0 || index >= static_cast<int>(bulkKinds().size()) || index == kindIndex_) return;
        kindIndex_ = index;
        // The old cards were parsed as another kind and refill would render them as the new one,
        // so they go first. The text stays and can be parsed again.
        result_ = {};
        parsed_ = false;
        refill();
    });
}

void BulkImportViewModel::setText(const QString& text) {
    guarded("BulkImportViewModel::setText", [&] {
        if (text == text_) return;
        text_ = text;
        Q_EMIT changed();
    });
}

int BulkImportViewModel::checkedCount() const {
    int n = 0;
    for (const auto& c : result_.cards) n += c.checked ? 1 : 0;
    return n;
}

void BulkImportViewModel::parse() {
    guarded("BulkImportViewModel::parse", [&] {
        const LibraryPtr lib = app_ ? app_->library() : nullptr;
        // Without a Library or with blank text the earlier cards stay as they were.
        if (!lib || text_.trimmed().isEmpty()) return;
        result_ = bulkParse(kind(), text_.toStdString(), *lib);
        parsed_ = true;
        // A new checklist ends the report of the last saved batch, so the count returns to its
        // "nothing saved" value.
        savedCount_ = -1;
        error_.clear();
        refill();
    });
}

void BulkImportViewModel::chooseFiles() {
    guarded("BulkImportViewModel::chooseFiles", [&] {
        const QStringList paths = ui::chooseFiles({false, k("Из файлов"),
                                               k("Страницы и тексты (*.txt *.html *.htm);;Все файлы (*)"), {}});
        if (!paths.isEmpty()) loadFiles(paths);
    });
}

void BulkImportViewModel::loadFiles(const QStringList& paths) {
    guarded("BulkImportViewModel::loadFiles", [&] {
        std::vector<std::string> texts;
        for (const QString& path : paths) {
            try {
                const std::string content = readTextFile(path.toStdString(), "Не удалось прочитать файл");
                texts.push_back(bulkFileText(path.toStdString(), content));
            } catch (const std::exception& e) {
                // One unreadable file stops the whole load before text_ is touched: if the second
                // of three fails, the text of the first is dropped too and the current cards
                // remain.
                error_ = qstr(e.what()) + k(": ") + path;
                qWarning().noquote() << "[bulk]" << error_;
                Q_EMIT changed();
                return;
            }
        }
        text_ = qstr(bulkJoinTexts(texts));
        parse();
    });
}

void BulkImportViewModel::toggle(int index) {
    guarded("BulkImportViewModel::toggle", [&] {
        // The index is the position in result_.cards that refill wrote into the row, so it holds
        // until the next parse, save or change of kind.
        if (index < 0 || index >= static_cast<int>(result_.cards.size())) return;
        auto& card = result_.cards[static_cast<std::size_t>(index)];
        card.checked = !card.checked;
        refill();
    });
}

bool BulkImportViewModel::save() {
    return guarded("BulkImportViewModel::save", [&]() -> bool {
        AppState* state = app_ ? app_->state() : nullptr;
        const std::vector<Json> records = bulkRecords(kind(), result_.cards);
        if (!state || records.empty()) return false;
        try {
            state->saveTemplatesAndReload(kind(), records);
        } catch (const std::exception& e) {
            // The text, the cards and their checks are kept on failure, so the same batch can be
            // saved again.
            error_ = k("Не удалось сохранить записи: ") + qstr(e.what());
            qWarning().noquote() << "[bulk]" << error_;
            Q_EMIT changed();
            return false;
        }
        savedCount_ = static_cast<int>(records.size());
        result_ = {};
        parsed_ = false;
        text_.clear();
        refill();
        return true;
    });
}

// Rebuilds all rows from result_ and emits changed, so callers set their other fields first and
// need no signal of their own.
void BulkImportViewModel::refill() {
    QList<QVariantMap> rows;
    int i = 0;
    for (const auto& card : result_.cards) {
        const Json j = bulkCardJson(kind(), card);
        rows.push_back({{k("index"), i++},
                        {k("name"), qstr(j["name"].get<std::string>())},
                        {k("summary"), qstr(j["summary"].get<std::string>())},
                        {k("ok"), card.ok},
                        {k("same"), card.same},
                        {k("dup"), card.dup},
                        {k("picked"), card.checked}});
    }
    cards_->setRows(std::move(rows));
    Q_EMIT changed();
}

}  // namespace vm::ui
