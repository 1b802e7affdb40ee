import QtQuick
import Velmora.Shell

// Everything inside the window: the application card sized by the window width,
// and what it shows (loading, error, hub, wizard or the open hero's frame).
Item {
    id: root
    readonly property bool wide: App.display.wide
    readonly property bool edge: width <= 460

    Binding {
        target: App.display
        property: "windowWidth"
        value: Math.round(root.width)
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.backdrop
    }

    Rectangle {
        id: card
        width: root.edge ? root.width : root.wide ? Math.min(1200, Math.round(root.width * 0.96)) : Math.min(430, root.width)
        height: root.edge ? root.height : root.wide ? Math.min(900, root.height - 32) : Math.min(820, root.height - 60)
        x: Math.round((root.width - width) / 2)
        y: root.edge ? 0 : root.wide ? Math.round((root.height - height) / 2) : 30
        radius: root.edge ? 0 : 18
        color: Theme.page
        clip: true

        // The hub, the wizard and the frame are files of their own, compiled in
        // but only loaded when first needed.
        Loader {
            id: screen
            anchors.fill: parent
            anchors.topMargin: memoryNotice.item ? memoryNotice.item.height : 0
            readonly property string mode: App.failure !== "" ? "error"
                                          : App.alreadyRunning || App.notWritable ? "running"
                                          : !App.loaded ? "loading"
                                          : App.nav.creating ? "wizard"
                                          : App.session.heroId === "" ? "hub" : "frame"
            source: mode === "error" ? Qt.resolvedUrl("ErrorScreen.qml")
                  : mode === "running" ? Qt.resolvedUrl("AlreadyRunning.qml")
                  : mode === "loading" ? Qt.resolvedUrl("LoadingScreen.qml")
                  : mode === "wizard" ? "qrc:/Velmora/Shell/screens/wizard/WizardScreen.qml"
                  : mode === "hub" ? "qrc:/Velmora/Shell/screens/hub/HubScreen.qml"
                  : Qt.resolvedUrl("Frame.qml")
        }

        // Rare: made only when the stores fall back to memory.
        Loader {
            id: memoryNotice
            active: App.memoryMode
            width: parent.width
            sourceComponent: MemoryNotice {}
        }
    }

    // The card's frame drawn over its content, so the rounded corners stay clean.
    Rectangle {
        visible: !root.edge
        x: card.x
        y: card.y
        width: card.width
        height: card.height
        radius: card.radius
        color: "transparent"
        border.width: 1
        border.color: Theme.hairline
    }


    // Made the first time the licence is asked for, then kept (it fades out when closed).
    Loader {
        anchors.fill: parent
        active: App.nav.licenseOpen || item !== null
        sourceComponent: LicenseOverlay {}
    }
}
