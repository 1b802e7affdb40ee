#pragma once
// The import card of an editor: the text to read into the form, and screenshots
// recognised offline into it, one at a time, on a worker thread with progress and
// a way to stop. The recogniser lives for one image only.
#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <atomic>
#include <memory>

namespace vm {
struct OcrResult;
}

namespace vm::ui {

class ImportCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)        // screenshots added since the last clearing
    Q_PROPERTY(int progress READ progress NOTIFY changed)  // 0..100 while recognising, else -1
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)    // the last recognition's failure

public:
    explicit ImportCardModel(QObject* parent = nullptr);
    ~ImportCardModel() override;

    QString text() const { return text_; }
    void setText(const QString& text);
    int count() const { return count_; }
    int progress() const { return progress_; }
    bool busy() const { return busy_; }
    QString error() const { return error_; }

    // Asks for an image file, then recognises it.
    Q_INVOKABLE void chooseScreenshot();
    // Recognises an image file; its text joins the import text when done.
    Q_INVOKABLE void readScreenshot(const QString& path);
    // Stops the running recognition; the text stays as it was.
    Q_INVOKABLE void cancel();
    // Empties the text, the count and the error.
    Q_INVOKABLE void clear();

    // For tests: another folder of trained data (an empty one shows the failure).
    void setDataPath(const QString& path) { dataPath_ = path; }

Q_SIGNALS:
    void changed();
    // A recognition ended (text added, failed or stopped).
    void finished();

private:
    void onDone();

    QString text_, error_, dataPath_;
    int count_ = 0;
    int progress_ = -1;
    bool busy_ = false;
    std::shared_ptr<std::atomic<bool>> cancel_;
    std::shared_ptr<std::atomic<int>> percent_;
    QFutureWatcher<OcrResult>* watcher_;
};

}  // namespace vm::ui
