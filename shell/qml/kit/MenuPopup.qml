import QtQuick
import QtQuick.Templates as T
import Velmora.Shell

// A popup menu under its button: follows `shown`, closes on a click outside and
// on Escape (the window-wide Escape closes the menus it knows first); with
// `trapFocus` the keyboard focus moves into it on open, stays inside and returns
// on close.
T.Popup {
    id: menu
    property bool shown: false
    property bool trapFocus: false
    property Item returnFocusTo: null
    property string accessibleName: ""
    signal dismissed()

    onShownChanged: shown ? open() : close()
    Component.onCompleted: if (shown) open()

    focus: trapFocus
    closePolicy: T.Popup.CloseOnPressOutsideParent | T.Popup.CloseOnEscape
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, contentHeight + topPadding + bottomPadding)
    padding: 6

    enter: Transition {
        ParallelAnimation {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Theme.fast }
            NumberAnimation { property: "scale"; from: 0.97; to: 1; duration: Theme.fast; easing.type: Easing.OutCubic }
        }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: Theme.fast }
    }
    background: Item {
        Rectangle {
            visible: !Theme.dark
            anchors.fill: face
            anchors.topMargin: 4
            anchors.bottomMargin: -4
            radius: face.radius
            color: Theme.shadow
        }
        Rectangle {
            id: face
            anchors.fill: parent
            radius: Theme.radiusSm
            color: Theme.raised
            border.width: 1
            border.color: Theme.hairlineStrong
        }
    }

    onAboutToShow: if (trapFocus) returnFocusTo = FocusChain.current(parent)
    onOpened: if (trapFocus) FocusChain.focusFirst(contentItem)
    onClosed: {
        if (returnFocusTo) FocusChain.restore(returnFocusTo)
        returnFocusTo = null
        dismissed()
    }
}
