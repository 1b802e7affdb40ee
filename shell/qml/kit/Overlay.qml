import QtQuick
import QtQuick.Templates as T
import Velmora.Shell

// A modal dialog over the window: the first focusable element takes the focus when
// it opens, Tab stays inside, and the focus returns where it was when it closes.
// Escape is handled window-wide (the help overlay takes it first).
T.Popup {
    id: overlay
    property string accessibleName: ""
    property int maxWidth: 560
    property Item returnFocusTo: null
    // Bound by the owner to its open flag; the popup follows it.
    property bool shown: false
    signal dismissed()

    onShownChanged: shown ? open() : close()
    Component.onCompleted: if (shown) open()

    parent: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: T.Popup.CloseOnPressOutside
    width: parent ? Math.min(maxWidth, parent.width - 24) : maxWidth
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.max(12, Math.round((parent.height - height) / 5)) : 0
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, contentHeight + topPadding + bottomPadding)
    padding: 20

    T.Overlay.modal: Rectangle {
        color: Theme.scrim
        Behavior on opacity { NumberAnimation { duration: Theme.fast } }
    }
    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Theme.normal; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: Theme.fast }
    }
    background: Rectangle {
        radius: Theme.radius
        color: Theme.raised
        border.width: 1
        border.color: Theme.hairlineStrong
    }

    onAboutToShow: returnFocusTo = FocusChain.current(T.Overlay.overlay)
    onOpened: FocusChain.focusFirst(contentItem)
    onClosed: {
        if (returnFocusTo) FocusChain.restore(returnFocusTo)
        returnFocusTo = null
        dismissed()
    }
}
