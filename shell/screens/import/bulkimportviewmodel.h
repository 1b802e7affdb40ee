#pragma once
// The bulk import: a pasted page or chosen files cut into entries of the chosen
// kind, read one by one, reviewed as a checklist and saved as one batch. Nothing is
// stored before saving; the text and the cards live while the screen is open.
#include "engine/import/bulk.h"
#include "shell/rowsmodel.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace vm::ui {

class App;

class BulkImportViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("shell/rowsmodel.h")
    Q_PROPERTY(QStringList kinds READ kinds CONSTANT)  // the selector's labels, "Черты" first
    Q_PROPERTY(int kindIndex READ kindIndex WRITE setKindIndex NOTIFY changed)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(bool hasLibrary READ hasLibrary NOTIFY changed)
    // Rows: index, name, summary, ok, same, dup, picked (to be saved).
    Q_PROPERTY(vm::ui::RowsModel* cards READ cards CONSTANT)
    Q_PROPERTY(bool parsed READ parsed NOTIFY changed)  // the result card is shown
    Q_PROPERTY(int checkedCount READ checkedCount NOTIFY changed)
    Q_PROPERTY(int skipped READ skipped NOTIFY changed)
    Q_PROPERTY(int savedCount READ savedCount NOTIFY changed)  // -1 until a batch is saved
    Q_PROPERTY(QString error READ error NOTIFY changed)        // a file or a save that failed

public:
    explicit BulkImportViewModel(QObject* parent = nullptr);
    explicit BulkImportViewModel(App* app, QObject* parent = nullptr);

    QStringList kinds() const;
    int kindIndex() const { return kindIndex_; }
    void setKindIndex(int index);
    QString text() const { return text_; }
    void setText(const QString& text);
    bool hasLibrary() const;
    RowsModel* cards() const { return cards_; }
    bool parsed() const { return parsed_; }
    int checkedCount() const;
    int skipped() const { return result_.skipped; }
    int savedCount() const { return savedCount_; }
    QString error() const { return error_; }

    // Cuts and reads the text into cards.
    Q_INVOKABLE void parse();
    // Asks for text and HTML files, puts their joined text in and reads it.
    Q_INVOKABLE void chooseFiles();
    // The same for given paths (in this order).
    Q_INVOKABLE void loadFiles(const QStringList& paths);
    Q_INVOKABLE void toggle(int index);
    // Stores the checked cards in one write; false when nothing was stored.
    Q_INVOKABLE bool save();

Q_SIGNALS:
    void changed();

private:
    void refill();
    TemplateKind kind() const;

    App* app_ = nullptr;
    int kindIndex_ = 0;
    QString text_, error_;
    BulkResult result_;
    bool parsed_ = false;
    int savedCount_ = -1;
    RowsModel* cards_;
};

}  // namespace vm::ui
