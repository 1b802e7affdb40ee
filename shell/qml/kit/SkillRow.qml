import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmora.Shell

// A skill: proficiency mark, name, ability label and modifier; with an action the
// modifier is a button (Enter and Space too).
RowLayout {
    id: row
    property string name: ""
    property string abilityLabel: ""
    property var modifier: 0
    property string proficiency: "none"
    property bool actionable: false
    signal valueActivated()
    spacing: 10
    implicitHeight: Theme.controlSm

    Item {
        implicitWidth: 14
        implicitHeight: 14
        Rectangle {
            anchors.fill: parent
            radius: 7
            color: row.proficiency === "none" ? "transparent" : Theme.accent
            border.width: 1.5
            border.color: row.proficiency === "none" ? Theme.hairlineStrong : Theme.accent
            Rectangle {
                visible: row.proficiency === "exp" || row.proficiency === "expertise"
                anchors.centerIn: parent
                width: 6
                height: 6
                radius: 3
                color: Theme.textOnAccent
            }
        }
        HoverHandler { id: markHover }
        Tip {
            visible: markHover.hovered
            text: Kit.proficiencyTip(row.proficiency)
        }
    }
    Text {
        textFormat: Text.PlainText
        Layout.fillWidth: true
        text: row.name
        elide: Text.ElideRight
        font.family: Theme.ui
        font.pixelSize: Theme.fs15
        color: Theme.text
    }
    Text {
        textFormat: Text.PlainText
        text: row.abilityLabel
        font.family: Theme.ui
        font.pixelSize: Theme.fs12
        color: Theme.faint
    }
    T.AbstractButton {
        id: value
        enabled: row.actionable
        focusPolicy: row.actionable ? Qt.StrongFocus : Qt.NoFocus
        hoverEnabled: row.actionable
        implicitWidth: Math.max(44, valueText.implicitWidth + 16)
        implicitHeight: Theme.controlSm
        Accessible.role: row.actionable ? Accessible.Button : Accessible.StaticText
        Accessible.name: row.name + " " + valueText.text
        onClicked: row.valueActivated()
        Keys.onReturnPressed: row.valueActivated()
        Keys.onEnterPressed: row.valueActivated()
        background: Rectangle {
            radius: Theme.radiusXs
            color: !row.actionable ? "transparent" : value.down ? Theme.pressed : value.hovered ? Theme.hover : Theme.sunken
            border.width: value.visualFocus ? 2 : 0
            border.color: Theme.accent
        }
        contentItem: Text {
            textFormat: Text.PlainText
            id: valueText
            text: Kit.skillModifier(row.modifier)
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.family: Theme.ui
            font.bold: true
            font.pixelSize: Theme.fs15
            color: Theme.text
        }
    }
}
