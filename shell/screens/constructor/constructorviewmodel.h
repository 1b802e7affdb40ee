#pragma once
// The constructor ("Конструктор"): the user's homebrew by kind with the search,
// the sub-screen it shows (home, an editor, the bulk import), deleting, the
// library file out and in, and the search for repeated records. Nothing here is
// stored beyond the screen's life.
#include "engine/constructor.h"
#include "shell/rowsmodel.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <set>
#include <string>

namespace vm::ui {

class App;

class ConstructorViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("shell/rowsmodel.h")
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY changed)
    // The wide layout's chosen entry: a section's list ("spells") or "library".
    Q_PROPERTY(QString selectedList READ selectedList WRITE setSelectedList NOTIFY changed)
    // "home", "bulk" or a kind key with `editId` (empty: a new record).
    Q_PROPERTY(QString mode READ mode NOTIFY changed)
    Q_PROPERTY(QString editId READ editId NOTIFY changed)
    Q_PROPERTY(QString editorTitle READ editorTitle NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool hasLibrary READ hasLibrary NOTIFY changed)
    // list, kind, title, count, rows ([{id, name, subtitle}]), selected
    Q_PROPERTY(vm::ui::RowsModel* sections READ sections CONSTANT)
    // The repeats: searched at all, the lines ([{name, line}]) and the ids to remove.
    Q_PROPERTY(bool repeatsSearched READ repeatsSearched NOTIFY changed)
    Q_PROPERTY(QVariantList repeatLines READ repeatLines NOTIFY changed)
    Q_PROPERTY(int repeatCount READ repeatCount NOTIFY changed)
    Q_PROPERTY(bool removing READ removing NOTIFY changed)

public:
    explicit ConstructorViewModel(QObject* parent = nullptr);
    explicit ConstructorViewModel(App* app, QObject* parent = nullptr);

    QString search() const { return search_; }
    void setSearch(const QString& text);
    QString selectedList() const { return selectedList_; }
    void setSelectedList(const QString& list);
    QString mode() const { return mode_; }
    QString editId() const { return editId_; }
    QString editorTitle() const;
    QString message() const { return message_; }
    bool hasLibrary() const;
    RowsModel* sections() const { return sections_; }
    bool repeatsSearched() const { return repeatsSearched_; }
    QVariantList repeatLines() const;
    int repeatCount() const;
    bool removing() const { return removing_; }

    // Opens the kind's editor on a record (or on a new one with an empty id).
    Q_INVOKABLE void open(const QString& kind, const QString& id);
    Q_INVOKABLE void openBulk();
    Q_INVOKABLE void home();
    Q_INVOKABLE void remove(const QString& kind, const QString& id);
    // The library file: a save dialog, then the file; the message says how it went.
    Q_INVOKABLE void exportLibrary();
    // A pack file: an open dialog, then the import; the message says how it went.
    Q_INVOKABLE void importLibrary();
    Q_INVOKABLE void findRepeats();
    // Points the heroes at each kept record, then deletes the repeats one by one.
    Q_INVOKABLE void removeRepeats();

Q_SIGNALS:
    void changed();

private:
    void reload();   // the Library changed: which records are stored
    void rebuild();  // the lists under the search

    App* app_ = nullptr;
    QString search_, selectedList_ = QStringLiteral("spells");
    QString mode_ = QStringLiteral("home"), editId_, message_;
    std::set<std::string> stored_;  // ids of the records the template store holds
    std::vector<RepeatGroup> repeats_;
    bool repeatsSearched_ = false, removing_ = false;
    RowsModel* sections_;
};

}  // namespace vm::ui
