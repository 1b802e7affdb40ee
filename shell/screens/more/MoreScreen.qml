import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmora.Shell

// "Ещё": the screens less needed at the table. A chosen entry replaces the list,
// with a way back above it.
Item {
    id: more
    readonly property var entries: Screens.more
    readonly property var chosen: {
        for (let i = 0; i < entries.length; ++i)
            if (entries[i].id === App.nav.moreEntry) return entries[i]
        return null
    }

    Flickable {
        anchors.fill: parent
        visible: more.chosen === null
        contentHeight: list.implicitHeight + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        T.ScrollBar.vertical: ScrollBarK {}

        ColumnLayout {
            id: list
            width: Math.min(App.display.columns ? Theme.contentMax : more.width, more.width) - 32
            x: Math.round((more.width - width) / 2)
            y: 20
            spacing: Theme.gap

            Text {
                text: "Ещё"
                font.family: Theme.display
                font.weight: Font.DemiBold
                font.pixelSize: Theme.fs28
                color: Theme.text
                Accessible.role: Accessible.Heading
            }
            Text {
                Layout.fillWidth: true
                Layout.topMargin: -6
                text: "База знаний и хоумбрю — реже нужны за столом"
                wrapMode: Text.WordWrap
                font.family: Theme.ui
                font.pixelSize: Theme.fs13
                color: Theme.muted
            }
            Column {
                Layout.fillWidth: true
                spacing: Theme.gap
                Repeater {
                    model: more.entries
                    T.AbstractButton {
                        id: entry
                        required property var modelData
                        width: parent.width
                        implicitHeight: entryRow.implicitHeight + 2 * Theme.padMd
                        hoverEnabled: true
                        focusPolicy: Qt.StrongFocus
                        Accessible.role: Accessible.Button
                        Accessible.name: modelData.label
                        onClicked: App.nav.moreEntry = modelData.id
                        Keys.onReturnPressed: clicked()
                        background: Rectangle {
                            radius: Theme.radius
                            color: entry.down ? Theme.pressed : entry.hovered ? Theme.hover : Theme.raised
                            border.width: entry.visualFocus ? 2 : 1
                            border.color: entry.visualFocus ? Theme.accent : Theme.hairline
                        }
                        contentItem: Item {}
                        RowLayout {
                            id: entryRow
                            anchors.fill: parent
                            anchors.margins: Theme.padMd
                            spacing: 14
                            Rectangle {
                                implicitWidth: 40
                                implicitHeight: 40
                                radius: 12
                                color: Theme.accentSoft
                                Icon {
                                    anchors.centerIn: parent
                                    name: entry.modelData.icon
                                    size: Theme.iconLg
                                    color: Theme.accent
                                }
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Text {
                                    textFormat: Text.PlainText
                                    text: entry.modelData.label
                                    font.family: Theme.display
                                    font.weight: Font.DemiBold
                                    font.pixelSize: Theme.fs22
                                    color: Theme.text
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    Layout.fillWidth: true
                                    text: entry.modelData.moreLine
                                    wrapMode: Text.WordWrap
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
                    }
                }
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        visible: more.chosen !== null
        spacing: 0
        KButton {
            Layout.leftMargin: 8
            Layout.topMargin: 8
            variant: "ghost"
            size: "sm"
            text: "‹ Ещё"
            Accessible.name: "назад в «Ещё»"
            onClicked: App.nav.moreEntry = ""
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Repeater {
                model: more.entries
                ScreenLoader {
                    required property var modelData
                    anchors.fill: parent
                    screen: modelData
                    current: more.chosen !== null && more.chosen.id === modelData.id
                }
            }
        }
    }
}
