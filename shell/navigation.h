#pragma once
// What the window shows: the wizard over everything, the destination of the open
// hero (and the entry chosen inside "Ещё"), and the overlays stacked over it.
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace vm {
class NavState;
}

namespace vm::ui {

class Display;

class Navigation : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString destination READ destination WRITE setDestination NOTIFY destinationChanged)
    Q_PROPERTY(QString moreEntry READ moreEntry WRITE setMoreEntry NOTIFY moreEntryChanged)
    Q_PROPERTY(bool creating READ creating WRITE setCreating NOTIFY creatingChanged)
    Q_PROPERTY(bool menuOpen READ menuOpen WRITE setMenuOpen NOTIFY overlaysChanged)
    Q_PROPERTY(bool switcherOpen READ switcherOpen WRITE setSwitcherOpen NOTIFY overlaysChanged)
    Q_PROPERTY(bool paletteOpen READ paletteOpen WRITE setPaletteOpen NOTIFY overlaysChanged)
    Q_PROPERTY(bool helpOpen READ helpOpen WRITE setHelpOpen NOTIFY overlaysChanged)
    Q_PROPERTY(bool licenseOpen READ licenseOpen WRITE setLicenseOpen NOTIFY overlaysChanged)
    // The record the reference sheet shows ("spell", "fireball"); empty when it is closed.
    Q_PROPERTY(QString refKind READ refKind NOTIFY refChanged)
    Q_PROPERTY(QString refId READ refId NOTIFY refChanged)
    // The knowledge-base entry another screen asked to show ({type, id}); empty once shown.
    Q_PROPERTY(QVariantMap kbTarget READ kbTarget NOTIFY kbTargetChanged)

public:
    // Overlays, each a bit; several may be open at once (help over the menu).
    enum Overlay {
        NoOverlay = 0,
        Menu = 1 << 0,
        Switcher = 1 << 1,
        Palette = 1 << 2,
        Help = 1 << 3,
        License = 1 << 4,
    };
    Q_ENUM(Overlay)

    Navigation(Display& display, NavState& requests, QObject* parent = nullptr);

    static constexpr const char* kFirstScreen = "combat";

    QString destination() const { return destination_; }
    void setDestination(const QString& d);
    QString moreEntry() const { return moreEntry_; }
    void setMoreEntry(const QString& e);
    bool creating() const { return creating_; }
    void setCreating(bool c);

    bool isOpen(Overlay o) const { return overlays_ & o; }
    Q_INVOKABLE void open(Overlay o);
    Q_INVOKABLE void close(Overlay o);
    // The palette and help open alone: they close the menus first.
    Q_INVOKABLE void toggle(Overlay o);
    // Escape: help first, then the licence, the palette, the settings menu, the
    // switcher. Returns whether something was closed.
    Q_INVOKABLE bool closeTopmost();
    void closeAll();

    bool menuOpen() const { return isOpen(Menu); }
    bool switcherOpen() const { return isOpen(Switcher); }
    bool paletteOpen() const { return isOpen(Palette); }
    bool helpOpen() const { return isOpen(Help); }
    bool licenseOpen() const { return isOpen(License); }
    void setMenuOpen(bool v) { v ? open(Menu) : close(Menu); }
    void setSwitcherOpen(bool v) { v ? open(Switcher) : close(Switcher); }
    void setPaletteOpen(bool v) { v ? open(Palette) : close(Palette); }
    void setHelpOpen(bool v) { v ? open(Help) : close(Help); }
    void setLicenseOpen(bool v) { v ? open(License) : close(License); }

    QString refKind() const;
    QString refId() const;
    // Opens the reference sheet on a record (an unknown kind opens nothing).
    Q_INVOKABLE void openRef(const QString& kind, const QString& id);
    Q_INVOKABLE void clearRef();

    QVariantMap kbTarget() const { return kbTarget_; }
    // Goes to the knowledge base and asks it to show one entry ("feats", "grappler").
    Q_INVOKABLE void openKnowledge(const QString& type, const QString& id);
    Q_INVOKABLE void clearKbTarget();

    // Goes to a destination of the open hero, closing the overlays and "Ещё"'s entry.
    Q_INVOKABLE void navigate(const QString& destination);
    // Back to the first screen, as opening a hero does.
    void reset();

Q_SIGNALS:
    void destinationChanged();
    void moreEntryChanged();
    void creatingChanged();
    void overlaysChanged();
    void refChanged();
    void kbTargetChanged();

private:
    void setOverlays(unsigned o);
    void onRequest();

    Display& display_;
    NavState& requests_;
    QString destination_ = QString::fromLatin1(kFirstScreen);
    QString moreEntry_;
    bool creating_ = false;
    QVariantMap kbTarget_;
    unsigned overlays_ = NoOverlay;
};

}  // namespace vm::ui
