import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmora.Shell

// The open hero's crest and first name; opens the list of heroes and "Создать героя".
T.AbstractButton {
    id: button
    readonly property var hero: App.session.hero
    readonly property bool hasHero: App.session.open
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    implicitHeight: Theme.controlSm + 4
    implicitWidth: row.implicitWidth + 16
    Accessible.role: Accessible.ButtonMenu
    Accessible.name: "сменить героя"
    onClicked: App.nav.switcherOpen = !App.nav.switcherOpen

    background: Rectangle {
        radius: height / 2
        color: button.down ? Theme.pressed : button.hovered || App.nav.switcherOpen ? Theme.hover : Theme.raised
        border.width: button.visualFocus ? 2 : 1
        border.color: button.visualFocus ? Theme.accent : Theme.hairline
    }
    contentItem: Item {}

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 4
        anchors.rightMargin: 10
        spacing: 6
        Crest {
            icon: button.hasHero ? button.hero.icon : "ra-player"
            colorKey: button.hasHero ? button.hero.colorKey : "sapphire"
            size: 26
        }
        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: button.hasHero && button.hero.firstName !== "" ? button.hero.firstName : "Герой"
            elide: Text.ElideRight
            font.family: Theme.ui
            font.bold: true
            font.pixelSize: Theme.fs15
            color: Theme.text
        }
        Icon {
            name: "ra-cycle"
            size: Theme.iconSm
        }
    }

    MenuPopup {
        id: menu
        shown: App.nav.switcherOpen
        onDismissed: App.nav.switcherOpen = false
        accessibleName: "сменить героя"
        y: button.height + 6
        x: 0
        margins: 8
        width: 300
        contentItem: ColumnLayout {
            spacing: 2
            Column {
                Layout.fillWidth: true
                spacing: 2
                visible: heroRows.count > 0
                Repeater {
                    id: heroRows
                    model: App.heroes
                    T.AbstractButton {
                        id: entry
                        required property string heroId
                        required property string name
                        required property string crestIcon
                        required property string colorKey
                        required property string line
                        readonly property bool current: heroId === App.session.heroId
                        width: parent.width
                        implicitHeight: 52
                        hoverEnabled: true
                        focusPolicy: Qt.StrongFocus
                        Accessible.role: Accessible.MenuItem
                        Accessible.name: name
                        onClicked: App.session.selectHero(heroId)
                        Keys.onReturnPressed: clicked()
                        background: Rectangle {
                            radius: Theme.radiusXs
                            color: entry.down ? Theme.pressed : entry.hovered || entry.activeFocus ? Theme.hover : "transparent"
                            border.width: entry.visualFocus ? 2 : 0
                            border.color: Theme.accent
                        }
                        contentItem: Item {}
                        RowLayout {
                            anchors.fill: parent
                            anchors.leftMargin: 8
                            anchors.rightMargin: 10
                            spacing: 10
                            Crest {
                                icon: entry.crestIcon
                                colorKey: entry.colorKey
                                size: 34
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 0
                                Text {
                                    textFormat: Text.PlainText
                                    Layout.fillWidth: true
                                    text: entry.name
                                    elide: Text.ElideRight
                                    font.family: Theme.ui
                                    font.bold: true
                                    font.pixelSize: Theme.fs15
                                    color: Theme.text
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    Layout.fillWidth: true
                                    text: entry.line
                                    elide: Text.ElideRight
                                    font.family: Theme.ui
                                    font.pixelSize: Theme.fs12
                                    color: Theme.muted
                                }
                            }
                            Text {
                                visible: entry.current
                                text: "✓"
                                font.family: Theme.ui
                                font.bold: true
                                font.pixelSize: Theme.fs17
                                color: Theme.accent
                            }
                        }
                    }
                }
            }
            Separator { Layout.topMargin: 4; Layout.bottomMargin: 4 }
            MenuItemRow {
                Layout.fillWidth: true
                iconName: "ra-plus-circle"
                label: "Создать героя"
                onClicked: App.nav.creating = true
            }
        }
    }
}
