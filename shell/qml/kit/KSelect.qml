import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmora.Shell

// A labelled choice among texts: the face shows the chosen option (or the
// placeholder); pressing it opens the options under it. `options` is a list of
// {value, text}; with `allowEmpty` the placeholder is offered as the first option
// and reports an empty value. The options open under the face when they fit
// there, else above it when there is more room above; either way the list is no
// taller than the room it has and scrolls.
T.Button {
    id: select
    property var options: []
    property string value: ""
    property string placeholder: "— выберите —"
    property bool allowEmpty: true
    property string accessibleName: ""
    signal picked(string value)

    readonly property string currentText: {
        for (let i = 0; i < options.length; ++i)
            if (options[i].value === value) return options[i].text
        return ""
    }

    implicitHeight: Theme.control
    implicitWidth: Math.max(160, face.implicitWidth + 24)
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    opacity: enabled ? 1 : 0.45
    Accessible.role: Accessible.ComboBox
    Accessible.name: accessibleName
    Keys.onReturnPressed: if (enabled) clicked()
    Keys.onEnterPressed: if (enabled) clicked()
    onClicked: popup.shown = !popup.shown

    background: Rectangle {
        radius: Theme.radiusSm
        color: select.down ? Theme.pressed : select.hovered ? Theme.hover : Theme.raised
        border.width: select.visualFocus ? 2 : 1
        border.color: select.visualFocus ? Theme.accent : Theme.hairlineStrong
    }
    contentItem: Item {}

    RowLayout {
        id: face
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 8
        spacing: 6
        Text {
            Layout.fillWidth: true
            text: select.currentText !== "" ? select.currentText : select.placeholder
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: Theme.ui
            font.pixelSize: Theme.fs15
            color: select.currentText !== "" ? Theme.text : Theme.muted
        }
        Text { text: "▾"; textFormat: Text.PlainText; font.family: Theme.ui; font.pixelSize: Theme.fs15; color: Theme.muted }
    }

    MenuPopup {
        id: popup
        // The room for the list, measured when the popup opens (the face may sit
        // anywhere in a scrolled page).
        property real room: 320
        property bool above: false
        readonly property real chrome: topPadding + bottomPadding
        y: above ? -height - 4 : select.height + 4
        width: Math.max(select.width, 220)
        trapFocus: true
        accessibleName: select.accessibleName
        onDismissed: shown = false
        onAboutToShow: {
            const win = select.Window.window
            if (!win) return
            const top = select.mapToItem(null, 0, 0).y
            const below = win.height - (top + select.height + 4) - 8
            const aboveRoom = top - 4 - 8
            const wanted = Math.min(Math.max(list.contentHeight, list.count * Theme.control), 320) + chrome
            above = wanted > below && aboveRoom > below
            room = Math.max(Theme.control, Math.min(320, (above ? aboveRoom : below) - chrome))
        }

        contentItem: ListViewK {
            id: list
            implicitHeight: Math.min(contentHeight, popup.room)
            clip: true
            model: (select.allowEmpty ? [{value: "", text: select.placeholder}] : []).concat(select.options)
            delegate: MenuItemRow {
                required property var modelData
                width: ListView.view.width
                label: modelData.text
                checkedMark: modelData.value === select.value && modelData.value !== ""
                onClicked: {
                    popup.shown = false
                    select.picked(modelData.value)
                }
            }
        }
    }
}
