#pragma once
// Short results of actions: the hub's line under its buttons (import done or
// failed) and the frame's dismissible line over the open hero (export written).
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vm::ui {

class Notices : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString hubNotice READ hubNotice NOTIFY hubChanged)
    Q_PROPERTY(QString hubError READ hubError NOTIFY hubChanged)
    Q_PROPERTY(QString frameText READ frameText NOTIFY frameChanged)
    Q_PROPERTY(bool frameIsError READ frameIsError NOTIFY frameChanged)

public:
    using QObject::QObject;

    QString hubNotice() const { return hubNotice_; }
    QString hubError() const { return hubError_; }
    QString frameText() const { return frameText_; }
    bool frameIsError() const { return frameIsError_; }

    void setHub(const QString& notice, const QString& error);
    void setFrame(const QString& text, bool isError);
    Q_INVOKABLE void clearFrame() { setFrame(QString(), false); }

Q_SIGNALS:
    void hubChanged();
    void frameChanged();

private:
    QString hubNotice_, hubError_, frameText_;
    bool frameIsError_ = false;
};

}  // namespace vm::ui
