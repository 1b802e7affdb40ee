#pragma once
// One Library record as the reference sheet and the spell detail show it
// (`EntryDetailModel { kind: "spell"; entryId: …; heroId: … }`): its title and
// subtitle, the display blocks of its detail view and the records that mention it.
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace vm::ui {

class App;

class EntryDetailModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(EntryDetailModel)
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY inputChanged)
    Q_PROPERTY(QString entryId READ entryId WRITE setEntryId NOTIFY inputChanged)
    // With a hero, a spell's stat chips are computed from the hero's sheet.
    Q_PROPERTY(QString heroId READ heroId WRITE setHeroId NOTIFY inputChanged)
    // A spell's status badge: "known", "open", "locked" or empty.
    Q_PROPERTY(QString status READ status WRITE setStatus NOTIFY inputChanged)
    Q_PROPERTY(int unlockLevel READ unlockLevel WRITE setUnlockLevel NOTIFY inputChanged)
    // Also list the records that mention this one (at most 12).
    Q_PROPERTY(bool withMentions READ withMentions WRITE setWithMentions NOTIFY inputChanged)
    Q_PROPERTY(bool exists READ exists NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString singular READ singular NOTIFY changed)
    Q_PROPERTY(QString school READ school NOTIFY changed)
    Q_PROPERTY(QVariantList blocks READ blocks NOTIFY changed)
    Q_PROPERTY(QVariantList mentions READ mentions NOTIFY changed)
    // A creature's stat block (see creatureStatBlock); empty for other kinds, and
    // `blocks` is empty for a creature.
    Q_PROPERTY(QVariantMap creature READ creature NOTIFY changed)

public:
    explicit EntryDetailModel(QObject* parent = nullptr);
    EntryDetailModel(App* app, QObject* parent);

    QString kind() const { return kind_; }
    void setKind(const QString& v);
    QString entryId() const { return entryId_; }
    void setEntryId(const QString& v);
    QString heroId() const { return heroId_; }
    void setHeroId(const QString& v);
    QString status() const { return status_; }
    void setStatus(const QString& v);
    int unlockLevel() const { return unlockLevel_; }
    void setUnlockLevel(int v);
    bool withMentions() const { return withMentions_; }
    void setWithMentions(bool v);

    bool exists() const { return exists_; }
    QString title() const { return title_; }
    QString subtitle() const { return subtitle_; }
    QString singular() const { return singular_; }
    QString school() const { return school_; }
    QVariantList blocks() const { return blocks_; }
    QVariantList mentions() const { return mentions_; }
    QVariantMap creature() const { return creature_; }

Q_SIGNALS:
    void inputChanged();
    void changed();

private:
    void rebuild();

    App* app_ = nullptr;
    QString kind_, entryId_, heroId_, status_;
    int unlockLevel_ = 0;
    bool withMentions_ = false;
    bool exists_ = false;
    QString title_, subtitle_, singular_, school_;
    QVariantList blocks_, mentions_;
    QVariantMap creature_;
};

}  // namespace vm::ui
