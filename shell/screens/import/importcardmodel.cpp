/*
 * Holds an editor's import text and adds text recognised from screenshots on a worker thread.
 * readScreenshot starts a run, the worker reports progress through queued calls to this object,
 * and onDone takes the result when the watcher signals the end. busy_ admits one run at a time,
 * and each run gets its own stop flag and percent counter, shared between the two threads.
 */
#include "importcardmodel.h"

#include "shell/guard.h"

#include "engine/import/page_text.h"
#include "ocr/ocr.h"
#include "shell/filechooser.h"
#include "shell/qstr.h"

#include <QDebug>
#include <QtConcurrent/QtConcurrentRun>

namespace vm::ui {

ImportCardModel::ImportCardModel(QObject* parent)
    : QObject(parent), watcher_(new QFutureWatcher<OcrResult>(this)) {
    connect(watcher_, &QFutureWatcher<OcrResult>::finished, this, &ImportCardModel::onDone);
}

ImportCardModel::~ImportCardModel() {
    // The worker holds only shared flags; stop it and wait so the engine is gone too.
    if (cancel_) cancel_->store(true);
    // Disconnecting first keeps onDone from running on an object that is being destroyed. The wait
    // matters because the progress callback uses this object's pointer.
    watcher_->disconnect(this);
    watcher_->waitForFinished();
}

void ImportCardModel::setText(const QString& text) {
    guarded("ImportCardModel::setText", [&] {
        if (text == text_) return;
        text_ = text;
        Q_EMIT changed();
    });
}

void ImportCardModel::chooseScreenshot() {
    guarded("ImportCardModel::chooseScreenshot", [&] {
        if (busy_) return;
        const QString path = chooseFile({false, QStringLiteral("Скрин страницы"),
                                         QStringLiteral("Картинки (*.png *.jpg *.jpeg *.bmp *.tif *.tiff *.webp *.gif);;"
                                                        "Все файлы (*)"),
                                         {}});
        if (!path.isEmpty()) readScreenshot(path);
    });
}

void ImportCardModel::readScreenshot(const QString& path) {
    guarded("ImportCardModel::readScreenshot", [&] {
        if (busy_) return;
        error_.clear();
        progress_ = 0;
        busy_ = true;
        // A fresh flag for each run, so a stop meant for an earlier one cannot end this one.
        cancel_ = std::make_shared<std::atomic<bool>>(false);
        percent_ = std::make_shared<std::atomic<int>>(0);
        Q_EMIT changed();

        OcrRequest request;
        request.image = path.toStdString();
        request.dataPath = dataPath_.toStdString();
        request.cancel = cancel_.get();
        auto percent = percent_;
        // The request carries a raw pointer to the flag; this copy, captured by the worker's
        // lambda, keeps the flag alive for the whole run.
        auto cancel = cancel_;
        request.progress = [this, percent](int p) {
            // From the worker: only the newest figure is shown.
            if (percent->exchange(p) == p) return;
            QMetaObject::invokeMethod(
                this,
                [this, percent] {
                    // Reports of 10 and 11 queue two calls; if both run after 11 is stored, the
                    // first shows 11 and the second has nothing to do. The busy_ test stops a late
                    // call from replacing the -1 set by onDone.
                    if (!busy_ || progress_ == percent->load()) return;
                    progress_ = percent->load();
                    Q_EMIT changed();
                },
                Qt::QueuedConnection);
        };
        watcher_->setFuture(QtConcurrent::run([request, cancel] { return recognizeScreenshot(request); }));
    });
}

void ImportCardModel::cancel() {
    guarded("ImportCardModel::cancel", [&] {
        // This just raises the flag; busy_ stays true until the worker returns and onDone runs.
        if (cancel_) cancel_->store(true);
    });
}

void ImportCardModel::onDone() {
    const OcrResult r = watcher_->result();
    busy_ = false;
    progress_ = -1;
    if (r.ok()) {
        // The text is read now, not at the start, so edits made during recognition are kept.
        text_ = qstr(appendRecognized(text_.toStdString(), r.text));
        ++count_;
    } else if (!r.cancelled) {
        error_ = r.error.empty() ? QStringLiteral("Не удалось распознать скрин") : qstr(r.error);
        qWarning().noquote() << "[ocr]" << error_;
    }
    Q_EMIT changed();
    Q_EMIT finished();
}

void ImportCardModel::clear() {
    guarded("ImportCardModel::clear", [&] {
        text_.clear();
        count_ = 0;
        error_.clear();
        Q_EMIT changed();
    });
}

}  // namespace vm::ui
