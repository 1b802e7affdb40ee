import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmora.Shell

// One hero in the hub: crest, name, level, race and classes, hit points and armour class.
T.AbstractButton {
    id: card
    // One row of the hero list model.
    required property string heroId
    required property string name
    required property string crestIcon
    required property string colorKey
    required property int level
    required property string line
    required property int hpMax
    required property int hpPercent
    required property bool hpLow
    required property string hpText
    required property string acText
    readonly property color tone: Theme.heroColor(colorKey)
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    implicitHeight: body.implicitHeight + 2 * Theme.padMd
    Accessible.role: Accessible.Button
    Accessible.name: name + ", ур. " + level
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Item {
        Rectangle {
            visible: !Theme.dark
            anchors.fill: face
            anchors.topMargin: 2
            anchors.bottomMargin: -2
            radius: face.radius
            color: Theme.shadow
        }
        Rectangle {
            id: face
            anchors.fill: parent
            radius: Theme.radius
            color: card.down ? Theme.pressed : card.hovered ? Theme.hover : Theme.raised
            border.width: card.visualFocus ? 2 : 1
            border.color: card.visualFocus ? Theme.accent : card.hovered ? Theme.hairlineStrong : Theme.hairline
            Behavior on color { ColorAnimation { duration: Theme.fast } }
        }
    }
    contentItem: Item {}

    ColumnLayout {
        id: body
        anchors.fill: parent
        anchors.margins: Theme.padMd
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Crest {
                icon: card.crestIcon
                colorKey: card.colorKey
                size: 48
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Text {
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        text: card.name
                        elide: Text.ElideRight
                        font.family: Theme.display
                        font.weight: Font.DemiBold
                        font.pixelSize: Theme.fs22
                        color: Theme.text
                    }
                    Text {
                        textFormat: Text.PlainText
                        text: "ур. " + card.level
                        font.family: Theme.ui
                        font.bold: true
                        font.pixelSize: Theme.fs13
                        color: card.tone
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: card.line
                    elide: Text.ElideRight
                    font.family: Theme.ui
                    font.pixelSize: Theme.fs13
                    color: Theme.muted
                }
            }
            Icon {
                name: "ra-forward"
                rotation: 90  // the glyph points up
                size: Theme.iconSm
                color: Theme.faint
            }
        }

        Rectangle {
            Layout.fillWidth: true
            visible: card.hpMax > 0
            implicitHeight: 6
            radius: 3
            color: Theme.sunken
            Rectangle {
                width: parent.width * card.hpPercent / 100
                height: parent.height
                radius: 3
                color: card.hpLow ? Theme.danger : Theme.positive
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 16
            Row {
                spacing: 6
                Icon {
                    name: "ra-health"
                    size: Theme.iconSm
                    color: card.hpLow ? Theme.danger : Theme.muted
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    textFormat: Text.PlainText
                    text: card.hpText
                    font.family: Theme.ui
                    font.bold: true
                    font.pixelSize: Theme.fs15
                    color: card.hpLow ? Theme.danger : Theme.text
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            Row {
                spacing: 6
                Icon {
                    name: "ra-vest"
                    size: Theme.iconSm
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    textFormat: Text.PlainText
                    text: card.acText
                    font.family: Theme.ui
                    font.bold: true
                    font.pixelSize: Theme.fs15
                    color: Theme.text
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            Item { Layout.fillWidth: true }
        }
    }
}
